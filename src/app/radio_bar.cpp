// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/radio_bar.h"

#include <QComboBox>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialog_template.h"
#include "app/window_text.h"
#include "base/text_format.h"
#include "i18n/text_numbers.h"
#include "i18n/xstring_file.h"
#include "radio/radio_link.h"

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

RadioBar::RadioBar(QWidget* parent) : QWidget(parent) {
    m_progress = MakeTemplateControl<QProgressBar>(IDC_PROGRESS, this);
    m_staticPort = MakeTemplateControl<QLabel>(IDC_USB_PORT_LABEL, this);
    m_comboPort = MakeTemplateControl<QComboBox>(IDC_PORT, this);
    m_btnRead = MakeTemplateControl<QPushButton>(IDC_READ, this);
    m_btnConvert = MakeTemplateControl<QPushButton>(IDC_CONVERT, this);
    m_btnWrite = MakeTemplateControl<QPushButton>(IDC_WRITE, this);
    m_btnExit = MakeTemplateControl<QPushButton>(IDC_EXIT, this);
    m_staticPort->setBuddy(m_comboPort);

    auto* row = new QHBoxLayout;
    row->addWidget(m_staticPort);
    row->addWidget(m_comboPort);
    row->addSpacing(m_comboPort->fontMetrics().averageCharWidth() * 2);
    for (QPushButton* button : {m_btnRead, m_btnConvert, m_btnWrite}) row->addWidget(button);
    row->addStretch(1);
    row->addWidget(m_btnExit);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_progress);
    layout->addLayout(row);

    // Shown and hidden as work starts and ends, without moving anything.
    QSizePolicy policy = m_progress->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    m_progress->setSizePolicy(policy);
    m_progress->hide();

    connect(m_btnRead, &QPushButton::clicked, this, &RadioBar::ReadClicked);
    connect(m_btnConvert, &QPushButton::clicked, this, &RadioBar::ConvertClicked);
    connect(m_btnWrite, &QPushButton::clicked, this, &RadioBar::WriteClicked);
    connect(m_btnExit, &QPushButton::clicked, this, &RadioBar::ExitClicked);
    connect(m_comboPort, &QComboBox::currentIndexChanged, this, &RadioBar::OnSelChangePort);
}

void RadioBar::WatchDevices(const std::filesystem::path& deviceDir) {
    m_portWatcher = new QFileSystemWatcher(this);
    m_portWatcher->addPath(QString::fromStdString(deviceDir.string()));
    connect(m_portWatcher, &QFileSystemWatcher::directoryChanged, this, &RadioBar::DevicesChanged);
}

void RadioBar::ShowPorts(const std::vector<radio::PortListEntry>& ports) {
    const QSignalBlocker quiet(m_comboPort);
    m_comboPort->clear();
    for (const radio::PortListEntry& port : ports) {
        m_comboPort->addItem(QString::fromStdString(port.text));
        m_comboPort->setItemData(m_comboPort->count() - 1, PackPortEntry(port.entry),
                                 kPortEntryRole);
    }
    m_ports = ports;
    const radio::PortEntry chosen = SelectedPort();
    const int kept = m_comboPort->findData(PackPortEntry(chosen), kPortEntryRole);
    if (chosen.kind == radio::kPortKindNone) {
        m_comboPort->setCurrentIndex(0);
        OnSelChangePort();
    } else if (kept >= 0 && IsChosenDevice(ports[static_cast<std::size_t>(kept)].device)) {
        m_comboPort->setCurrentIndex(kept);
        m_chosenDevice = ports[static_cast<std::size_t>(kept)].device;
    } else {
        // "None" says nothing more than the entry of the port that is gone.
        if (radio::ListsNoRadio(ports)) m_comboPort->clear();
        m_comboPort->addItem(QString::fromStdString(
            FormatText(GetLangString(kTextPortAbsent), radio::PortEntryText(chosen))));
        m_comboPort->setItemData(m_comboPort->count() - 1, PackPortEntry(chosen), kPortEntryRole);
        m_comboPort->setItemData(m_comboPort->count() - 1, true, kPortAbsentRole);
        m_comboPort->setCurrentIndex(m_comboPort->count() - 1);
    }
}

// The user's choice: the entry chosen, also one whose radio is gone (that
// one is waited for again). "None" chooses nothing.
void RadioBar::OnSelChangePort() {
    const int index = m_comboPort->currentIndex();
    const QVariant entry = m_comboPort->itemData(index, kPortEntryRole);
    if (index < 0 || !entry.isValid()) return;
    const radio::PortEntry port = UnpackPortEntry(entry.toInt());
    if (port.kind == radio::kPortKindNone) return;
    m_nPortKind = port.kind;
    m_nPortNo = port.number;
    // The entry of a port that is gone keeps the device it was chosen with.
    if (!m_comboPort->itemData(index, kPortAbsentRole).toBool()) {
        m_chosenDevice.reset();
        for (const radio::PortListEntry& listed : m_ports)
            if (listed.entry == port) m_chosenDevice = listed.device;
    }
    emit PortChosen();
}

// The device a scan lists under the chosen label is the chosen one: the same
// device name and USB device (it may have been plugged in again, so its
// device number may differ).
bool RadioBar::IsChosenDevice(const radio::DeviceIdentity& listed) const {
    return !m_chosenDevice || m_chosenDevice->Empty() ||
           (listed.name == m_chosenDevice->name && listed.serial == m_chosenDevice->serial &&
            listed.usbPath == m_chosenDevice->usbPath);
}

radio::PortEntry RadioBar::SelectedPort() const {
    return {static_cast<std::uint8_t>(m_nPortKind), static_cast<std::uint8_t>(m_nPortNo)};
}

bool RadioBar::PortListed() const {
    const int index = m_comboPort->currentIndex();
    const QVariant entry = m_comboPort->itemData(index, kPortEntryRole);
    return entry.isValid() && UnpackPortEntry(entry.toInt()).kind != radio::kPortKindNone &&
           !m_comboPort->itemData(index, kPortAbsentRole).toBool();
}

// The port selector is called what its label says.
void RadioBar::Relabel() {
    m_progress->setAccessibleName(LangText(kTextNameProgress));
    m_comboPort->setAccessibleName(WithoutAccessKey(m_staticPort->text()));
}

// A screen reader hears the phase as the bar's description.
void RadioBar::StartProgress(int maximum, const QString& phase) {
    m_progress->setRange(0, maximum);
    m_progress->setValue(0);
    if (!phase.isEmpty()) m_progress->setFormat(phase);
    m_progress->setAccessibleDescription(phase);
    m_progress->show();
}

void RadioBar::SetProgress(int position) {
    m_progress->setValue(position);
}

void RadioBar::ShowPhase(const QString& phase, int maximum, int position) {
    if (m_progress->maximum() != maximum) m_progress->setRange(0, maximum);
    m_progress->setFormat(phase + QStringLiteral(" %p%"));
    m_progress->setAccessibleDescription(phase);
    m_progress->setValue(position);
}

void RadioBar::HideProgress() {
    m_progress->setRange(0, std::max(m_progress->maximum(), 1));
    m_progress->setValue(0);
    m_progress->setFormat(QStringLiteral("%p%"));
    m_progress->setAccessibleDescription(QString());
    m_progress->hide();
}

}  // namespace parlo
