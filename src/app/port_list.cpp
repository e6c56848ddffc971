// SPDX-License-Identifier: GPL-3.0-or-later
// The port selector: filled at start and again whenever a device appears in
// or leaves the device folder, which an inotify watch on that folder tells.

#include <QComboBox>
#include <QFileSystemWatcher>

#include "app/parlo_dlg.h"
#include "radio/transfer_engine.h"

namespace parlo {
namespace {
// Port entries carry kind and number in a role of their own, apart from the
// item data that the language file's entries carry.
constexpr int kPortEntryRole = Qt::UserRole + 1;

int PackPortEntry(radio::PortEntry e) {
    return (e.kind << 8) | e.number;
}
radio::PortEntry UnpackPortEntry(int packed) {
    return {static_cast<std::uint8_t>((packed >> 8) & 0xFF),
            static_cast<std::uint8_t>(packed & 0xFF)};
}
}  // namespace

void CParloDlg::RegisterPortNotification() {
    m_portWatcher = new QFileSystemWatcher(this);
    m_portWatcher->addPath(QString::fromStdString(radio::DeviceDir().string()));
    connect(m_portWatcher, &QFileSystemWatcher::directoryChanged, this, &CParloDlg::OnDeviceChange);
}

void CParloDlg::OnDeviceChange() {
    ScanPorts();
}

// Rebuilds the list. The entry chosen before stays chosen while its port is
// listed; otherwise the first entry is selected. The chosen port itself is
// taken over only by a selection change or a transfer.
void CParloDlg::ScanPorts() {
    const QVariant before = m_comboPort->currentData(kPortEntryRole);
    const QSignalBlocker quiet(m_comboPort);
    m_comboPort->clear();
    for (const radio::PortListEntry& port : m_engine->ScanPorts()) {
        m_comboPort->addItem(QString::fromStdString(port.text));
        m_comboPort->setItemData(m_comboPort->count() - 1, PackPortEntry(port.entry),
                                 kPortEntryRole);
    }
    const int kept = before.isValid() ? m_comboPort->findData(before, kPortEntryRole) : -1;
    m_comboPort->setCurrentIndex(kept >= 0 ? kept : 0);
    UpdateRadioControls();
}

void CParloDlg::OnSelChangePort() {
    const QVariant entry = m_comboPort->currentData(kPortEntryRole);
    if (m_comboPort->currentIndex() < 0 || !entry.isValid()) return;
    const radio::PortEntry port = UnpackPortEntry(entry.toInt());
    m_nPortKind = port.kind;
    m_nPortNo = port.number;
}

// The selected entry, taken over as a transfer begins; the last one taken
// when nothing is selected.
radio::PortEntry CParloDlg::SelectedPort() {
    OnSelChangePort();
    return {static_cast<std::uint8_t>(m_nPortKind), static_cast<std::uint8_t>(m_nPortNo)};
}

// True unless the list holds only "None".
bool CParloDlg::PortListed() const {
    const QVariant entry = m_comboPort->currentData(kPortEntryRole);
    return entry.isValid() && UnpackPortEntry(entry.toInt()).kind != radio::kPortKindNone;
}

}  // namespace parlo
