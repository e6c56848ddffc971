// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The radio's row below the grid: the progress bar above it, then the port
// selector with its label, Read, Convert, Write and Exit. It owns the list of
// ports (filled anew whenever a device comes or goes in the device folder)
// and the port chosen, which stays chosen while radios come and go; the
// window decides what the buttons do and when they wait.

#include <QWidget>
#include <filesystem>
#include <optional>
#include <vector>

#include "radio/port_scan.h"

class QComboBox;
class QFileSystemWatcher;
class QLabel;
class QProgressBar;
class QPushButton;

namespace parlo {

class RadioBar : public QWidget {
    Q_OBJECT
public:
    explicit RadioBar(QWidget* parent = nullptr);

    // Tells DevicesChanged whenever an entry of `deviceDir` comes or goes.
    void WatchDevices(const std::filesystem::path& deviceDir);

    // The ports found. The port chosen (by the user, or the first radio
    // listed while none was chosen) stays chosen while radios come and go:
    // when it is gone it is shown as not connected until it comes back or
    // the user chooses another. Another radio is never taken in its place.
    void ShowPorts(const std::vector<radio::PortListEntry>& ports);
    // The chosen port, the one every transfer uses; "None" while none has
    // been chosen. One that is gone is still the one: its connection fails
    // and says so, no other radio is written instead.
    radio::PortEntry SelectedPort() const;
    // The device behind the chosen port as last listed, for the engine to
    // bind a transfer to; none while it is not known.
    const std::optional<radio::DeviceIdentity>& ChosenDevice() const { return m_chosenDevice; }
    // True when the entry shown is a radio that is there: not "None", not
    // the chosen port that is gone.
    bool PortListed() const;

    // The bar from 0 to `maximum` (0: running without a known end), shown,
    // named by `phase` when one is given.
    void StartProgress(int maximum, const QString& phase = {});
    void SetProgress(int position);
    // One step of a transfer: the bar named by the phase under way.
    void ShowPhase(const QString& phase, int maximum, int position);
    // Back at 0, unnamed, and hidden.
    void HideProgress();

    // Texts from the language file in use.
    void Relabel();

    QComboBox* PortCombo() const { return m_comboPort; }
    QProgressBar* Progress() const { return m_progress; }

signals:
    void ReadClicked();
    void ConvertClicked();
    void WriteClicked();
    void ExitClicked();
    void DevicesChanged();
    // The user chose a port.
    void PortChosen();

private:
    void OnSelChangePort();
    bool IsChosenDevice(const radio::DeviceIdentity& listed) const;

    QProgressBar* m_progress = nullptr;
    QLabel* m_staticPort = nullptr;
    QComboBox* m_comboPort = nullptr;
    QPushButton* m_btnRead = nullptr;
    QPushButton* m_btnConvert = nullptr;
    QPushButton* m_btnWrite = nullptr;
    QPushButton* m_btnExit = nullptr;
    QFileSystemWatcher* m_portWatcher = nullptr;
    // The chosen port (kind 0 while none is chosen): the one every transfer
    // uses, kept while it is gone, until the user chooses another.
    int m_nPortKind = 0;
    int m_nPortNo = 0;
    // The ports last listed, and the device behind the chosen port as
    // listed then: a transfer goes to it or to none, and another device
    // under the same label (a USB 1.0 list that shifted) is not the chosen
    // port.
    std::vector<radio::PortListEntry> m_ports;
    std::optional<radio::DeviceIdentity> m_chosenDevice;
};

}  // namespace parlo
