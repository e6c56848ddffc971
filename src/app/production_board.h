// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Operate > Production Line...: the board of the production line. One row
// per port with a radio (its identity, the phase under way, the progress,
// the result and the time it took); the package is the current project or
// a chosen package file; Start and Stop; a log file; the radios done so far.
// It runs the same Qt-free Station as `parlo-cli station`: the station's
// workers report through calls queued onto the board's thread, and a timer
// there looks for radios that came or went. A failed radio's row stays red
// until the radio is unplugged.

#include <QDialog>
#include <QElapsedTimer>
#include <QMap>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/background_job.h"
#include "project/language_table.h"
#include "project/voice_project.h"
#include "radio/station.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;

namespace parlo {

class UserPrompts;

class ProductionBoard : public QDialog {
    Q_OBJECT
public:
    // What "the current project" is: a copy taken when the board opens
    // (the board is modal, so it cannot change meanwhile).
    struct CurrentProject {
        VoiceProject project;
        LanguageMaps maps;
        std::string packVersion;
    };
    enum Column { kPort, kRadio, kPhase, kProgress, kResult, kElapsed, kColumns };

    ProductionBoard(UserPrompts& prompts, CurrentProject current, QWidget* parent = nullptr);
    // Lets the writes under way stop at their next command and waits.
    ~ProductionBoard() override;

    // True from Start until the line has finished.
    bool Running() const { return m_station != nullptr || m_convert.Running(); }
    // Chooses a package file as "..." does (the file is checked at Start).
    void UsePackageFile(const QString& path);

    QTableWidget* Table() const { return m_table; }
    QPushButton* StartButton() const { return m_start; }
    QComboBox* PackageChoice() const { return m_package; }
    QLineEdit* LogFile() const { return m_log; }
    QLabel* Status() const { return m_status; }
    QLabel* Counts() const { return m_counts; }
    // The row of a port, or -1.
    int RowOf(const QString& port) const;
    // True when the row is shown as failed.
    bool RowFailed(int row) const;

    // Escape: refused, as closing is, while the line runs.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void OnStartStop();
    void OnChoosePackage();
    void OnChooseLog();
    void StartLine(std::vector<std::uint8_t> image);
    void OnPoll();
    void OnTick();
    void ShowProblem(const Problem& problem);

    // The station's reports, on the board's thread.
    void OnStarted(const radio::LineRadio& radio);
    void OnProgress(const radio::LineRadio& radio, radio::TransferPhase phase, int position,
                    int maximum);
    void OnFinished(const radio::StationRecord& record);
    void OnGone(const radio::LineRadio& radio);
    int RowFor(const radio::LineRadio& radio);
    void ShowCounts();
    void Recolour();
    void Relabel();

    UserPrompts& m_prompts;
    CurrentProject m_current;

    QComboBox* m_package = nullptr;
    QPushButton* m_browsePackage = nullptr;
    QLineEdit* m_log = nullptr;
    QPushButton* m_browseLog = nullptr;
    QPushButton* m_start = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_counts = nullptr;
    QLabel* m_warning = nullptr;
    QTableWidget* m_table = nullptr;
    QTimer* m_poll = nullptr;
    QTimer* m_tick = nullptr;

    // Per row: the radio in it, when its write began, and how it ended.
    struct RowState {
        int radioId = 0;
        QElapsedTimer since;
        bool running = false;
        bool failed = false;
    };
    QMap<QString, RowState> m_rows;  // by port text

    BackgroundJob m_convert;  // the current project made into a package
    std::unique_ptr<radio::Station> m_station;
};

}  // namespace parlo
