// SPDX-License-Identifier: GPL-3.0-or-later
// The port selector: filled at start and again whenever a device appears in
// or leaves the device folder, which an inotify watch on that folder tells.

#include <QComboBox>
#include <QFileSystemWatcher>

#include "app/parlo_dlg.h"
#include "base/text_format.h"
#include "i18n/text_numbers.h"
#include "i18n/xstring_file.h"
#include "radio/transfer_engine.h"

namespace parlo {
namespace {
// Port entries carry kind and number in a role of their own, apart from the
// item data that the language file's entries carry.
constexpr int kPortEntryRole = Qt::UserRole + 1;
// Set on the entry of the chosen port while it is not connected.
constexpr int kPortAbsentRole = Qt::UserRole + 2;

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

// Rebuilds the list. The port chosen (by the user, or the first radio
// listed while none was chosen) stays chosen while radios come and go: when
// it is gone it is shown as not connected, and nothing that needs a radio
// starts, until it comes back or the user chooses another. Another radio is
// never taken in its place.
void CParloDlg::ScanPorts() {
    const QSignalBlocker quiet(m_comboPort);
    m_comboPort->clear();
    const std::vector<radio::PortListEntry> ports = m_engine->ScanPorts();
    for (const radio::PortListEntry& port : ports) {
        m_comboPort->addItem(QString::fromStdString(port.text));
        m_comboPort->setItemData(m_comboPort->count() - 1, PackPortEntry(port.entry),
                                 kPortEntryRole);
    }
    const radio::PortEntry chosen{static_cast<std::uint8_t>(m_nPortKind),
                                  static_cast<std::uint8_t>(m_nPortNo)};
    if (chosen.kind == radio::kPortKindNone) {
        m_comboPort->setCurrentIndex(0);
        OnSelChangePort();
    } else if (const int kept = m_comboPort->findData(PackPortEntry(chosen), kPortEntryRole);
               kept >= 0) {
        m_comboPort->setCurrentIndex(kept);
    } else {
        // "None" says nothing more than the entry of the port that is gone.
        if (radio::ListsNoRadio(ports)) m_comboPort->clear();
        m_comboPort->addItem(QString::fromStdString(
            FormatText(GetLangString(kTextPortAbsent), radio::PortEntryText(chosen))));
        m_comboPort->setItemData(m_comboPort->count() - 1, PackPortEntry(chosen), kPortEntryRole);
        m_comboPort->setItemData(m_comboPort->count() - 1, true, kPortAbsentRole);
        m_comboPort->setCurrentIndex(m_comboPort->count() - 1);
    }
    UpdateRadioControls();
}

// The user's choice: the entry chosen, also one whose radio is gone (that
// one is waited for again). "None" chooses nothing.
void CParloDlg::OnSelChangePort() {
    const int index = m_comboPort->currentIndex();
    const QVariant entry = m_comboPort->itemData(index, kPortEntryRole);
    if (index < 0 || !entry.isValid()) return;
    const radio::PortEntry port = UnpackPortEntry(entry.toInt());
    if (port.kind == radio::kPortKindNone) return;
    m_nPortKind = port.kind;
    m_nPortNo = port.number;
    UpdateRadioControls();
}

// The chosen port, taken over as a transfer begins; "None" while none has
// been chosen. One that is gone is still the one: its connection fails and
// says so, no other radio is written instead.
radio::PortEntry CParloDlg::SelectedPort() {
    return {static_cast<std::uint8_t>(m_nPortKind), static_cast<std::uint8_t>(m_nPortNo)};
}

// True when the entry shown is a radio that is there: not "None", not the
// chosen port that is gone.
bool CParloDlg::PortListed() const {
    const int index = m_comboPort->currentIndex();
    const QVariant entry = m_comboPort->itemData(index, kPortEntryRole);
    return entry.isValid() && UnpackPortEntry(entry.toInt()).kind != radio::kPortKindNone &&
           !m_comboPort->itemData(index, kPortAbsentRole).toBool();
}

}  // namespace parlo
