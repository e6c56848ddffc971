// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/production_board.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "app/parlo_dlg.h"
#include "app/user_prompts.h"
#include "app/window_text.h"
#include "audio/convert.h"
#include "base/text_format.h"
#include "i18n/text_numbers.h"
#include "i18n/xstring_file.h"
#include "radio/backup_store.h"
#include "radio/burn_check.h"
#include "radio/write_journal.h"

namespace parlo {
namespace {

// The radio as a row names it: its key once known, else its device.
QString RadioText(const radio::DeviceIdentity& device, const std::string& key) {
    return QString::fromStdString(key.empty() ? radio::DescribeDevice(device) : key);
}

// The decimal sign is a point in every language, as QString::number does not follow the locale:
// 12.34 gives "12.3 s".
QString SecondsText(double seconds) {
    return QString::number(seconds, 'f', 1) + QStringLiteral(" s");
}

// A failed row stands out in the palette in use: a red of the base's
// lightness, dark on a dark theme and light on a light one, under the
// palette's own text colour.
QBrush FailedBackground(const QPalette& palette) {
    // Lightness runs from 0 to 255, so 128 splits it in the middle: a white base (255) gets the
    // pale red, a base of lightness 40 the deep one.
    const bool dark = palette.color(QPalette::Base).lightness() < 128;
    return dark ? QColor(130, 25, 25) : QColor(255, 196, 196);
}

}  // namespace

// Builds the widgets and both timers, but starts neither timer: StartLine does that. The texts
// come last, from Relabel, once the labels it looks up and the button exist.
ProductionBoard::ProductionBoard(UserPrompts& prompts, CurrentProject current, QWidget* parent)
    : QDialog(parent), m_prompts(prompts), m_current(std::move(current)) {
    setObjectName(QStringLiteral("ProductionBoard"));
    m_package = new QComboBox(this);
    // This entry carries no data, unlike those UsePackageFile adds. OnStartStop reads the empty
    // data as "convert the project", so a path must not be put here.
    m_package->addItem(LangText(kTextStationCurrentProject));
    m_browsePackage = new QPushButton(CaptionText(kCaptionBrowse), this);
    m_log = new QLineEdit(this);
    m_browseLog = new QPushButton(CaptionText(kCaptionBrowse), this);
    m_start = new QPushButton(this);
    m_status = new QLabel(this);
    m_counts = new QLabel(this);
    m_warning = new QLabel(this);
    m_warning->setWordWrap(true);
    m_table = new QTableWidget(0, kColumns, this);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(false);
    m_table->horizontalHeader()->setSectionResizeMode(kRadio, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(kResult, QHeaderView::Stretch);

    auto* form = new QGridLayout;
    auto* packageLabel = new QLabel(this);
    // Relabel finds this label by its name and uses the result unchecked, so the name here and the
    // one there must stay the same. The same holds for logLabel.
    packageLabel->setObjectName(QStringLiteral("packageLabel"));
    packageLabel->setBuddy(m_package);
    auto* logLabel = new QLabel(this);
    logLabel->setObjectName(QStringLiteral("logLabel"));
    logLabel->setBuddy(m_log);
    form->addWidget(packageLabel, 0, 0);
    form->addWidget(m_package, 0, 1);
    form->addWidget(m_browsePackage, 0, 2);
    form->addWidget(logLabel, 1, 0);
    form->addWidget(m_log, 1, 1);
    form->addWidget(m_browseLog, 1, 2);
    form->setColumnStretch(1, 1);
    auto* bar = new QHBoxLayout;
    bar->addWidget(m_start);
    bar->addWidget(m_status, 1);
    bar->addWidget(m_counts);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(bar);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_warning);

    m_poll = new QTimer(this);
    m_poll->setInterval(static_cast<int>(radio::kStationScanInterval.count()));
    connect(m_poll, &QTimer::timeout, this, &ProductionBoard::OnPoll);
    m_tick = new QTimer(this);
    m_tick->setInterval(500);
    connect(m_tick, &QTimer::timeout, this, &ProductionBoard::OnTick);
    connect(m_start, &QPushButton::clicked, this, &ProductionBoard::OnStartStop);
    connect(m_browsePackage, &QPushButton::clicked, this, &ProductionBoard::OnChoosePackage);
    connect(m_browseLog, &QPushButton::clicked, this, &ProductionBoard::OnChooseLog);
    Relabel();
    ShowCounts();
    resize(760, 360);
}

// The station goes while the board is still whole, because its callbacks hold the board's bare
// pointer and post calls to it.
ProductionBoard::~ProductionBoard() {
    m_poll->stop();
    m_station.reset();
}

// The button's text depends on m_station, so this runs after the station is made or reset, as well
// as on a change of language.
void ProductionBoard::Relabel() {
    setWindowTitle(CaptionText(kCaptionStationTitle));
    findChild<QLabel*>(QStringLiteral("packageLabel"))->setText(LangText(kTextStationPackage));
    findChild<QLabel*>(QStringLiteral("logLabel"))->setText(LangText(kTextStationLog));
    m_table->setHorizontalHeaderLabels({LangText(kTextStationPort), LangText(kTextBackupRadio),
                                        LangText(kTextStationPhase), LangText(kTextStationProgress),
                                        LangText(kTextStationResult),
                                        LangText(kTextStationElapsed)});
    m_start->setText(LangText(m_station ? kTextStationStop : kTextStationStart));
}

// Rows move up when OnGone removes one, so a row number is good for the moment at most. The
// reports carry the port's text, and it is looked up afresh here.
int ProductionBoard::RowOf(const QString& port) const {
    for (int row = 0; row < m_table->rowCount(); ++row)
        if (m_table->item(row, kPort) != nullptr && m_table->item(row, kPort)->text() == port)
            return row;
    return -1;
}

// value() gives a default state for a port it does not know, so such a row counts as not failed
// and no entry is added to the map.
bool ProductionBoard::RowFailed(int row) const {
    const QTableWidgetItem* item = m_table->item(row, kPort);
    return item != nullptr && m_rows.value(item->text()).failed;
}

// The path is both the text and the data of its entry. A file chosen a second time is found by its
// data and selected again, not listed twice.
void ProductionBoard::UsePackageFile(const QString& path) {
    int index = m_package->findData(path);
    if (index < 0) {
        m_package->addItem(path, path);
        index = m_package->count() - 1;
    }
    m_package->setCurrentIndex(index);
}

void ProductionBoard::OnChoosePackage() {
    const QString chosen = m_prompts.ChooseOpenFile(this, CaptionText(kCaptionBurnFilter),
                                                    m_package->currentData().toString());
    if (!chosen.isEmpty()) UsePackageFile(chosen);
}

void ProductionBoard::OnChooseLog() {
    const QString chosen = m_prompts.ChooseSaveFile(
        this, QStringLiteral("*.csv;*.jsonl;*.json|*.csv;*.jsonl;*.json||"), "csv", m_log->text());
    if (!chosen.isEmpty()) m_log->setText(chosen);
}

void ProductionBoard::ShowProblem(const Problem& problem) {
    m_prompts.ShowMessage(this, QString::fromStdString(DescribeProblem(problem, &LookUp)),
                          problem.errorIcon ? MessageIcon::Error : MessageIcon::None);
}

// Start: the package (the current project converted off the board's
// thread, or the file checked whole), the log checked, then the line.
// Stop: no more radios; those under way finish.
void ProductionBoard::OnStartStop() {
    // The same button starts and stops. Stopping leaves the station in place, since radios may
    // still be under way; OnPoll resets it and enables the button again once the line has
    // finished.
    if (m_station) {
        m_station->Stop();
        m_status->setText(LangText(kTextStationStopping));
        m_start->setEnabled(false);
        return;
    }
    if (m_convert.Running()) return;
    // An empty field, or one of spaces, means no log and skips both checks. The extension is
    // checked first, as it decides the log's format.
    const std::filesystem::path log = m_log->text().trimmed().toStdString();
    if (!log.empty()) {
        if (!radio::StationLogFormatOf(log))
            return ShowProblem(Problem::Text(kTextStationLogExtension, log.string()));
        if (const auto problem = radio::CheckStationLog(log)) return ShowProblem(*problem);
    }
    const QString file = m_package->currentData().toString();
    if (!file.isEmpty()) {
        Outcome<std::vector<std::uint8_t>> image = radio::LoadBurnFile(file.toStdString());
        if (!image) return ShowProblem(image.problem());
        return StartLine(std::move(*image));
    }
    // Neither Start nor Stop makes sense during the conversion. The callback enables the button
    // before it looks at the result, so a failed conversion can be tried again and a good one
    // leaves it ready as Stop.
    m_start->setEnabled(false);
    // The job gets its own copy of the project, so the conversion does not read the board's
    // members from another thread.
    m_convert.Start<Outcome<std::vector<std::uint8_t>>>(
        this,
        [current = m_current] {
            return ConvertProject(
                {current.project, current.maps, kDataStructureVersion, current.packVersion, {}});
        },
        [this](Outcome<std::vector<std::uint8_t>> image) {
            m_start->setEnabled(true);
            if (!image) return ShowProblem(image.problem());
            StartLine(std::move(*image));
        });
}

// Takes over the package bytes and hands them to the station. The handlers are queued, so they run
// after this method has returned to the event loop, when m_station is already set.
void ProductionBoard::StartLine(std::vector<std::uint8_t> image) {
    radio::StationEvents events;
    // Each report is queued onto the board's thread; one that comes after
    // the board has gone is dropped with it.
    events.started = [this](const radio::LineRadio& radio) {
        // The radio is copied into the call: the reference belongs to the caller and may be gone
        // by the time the board's thread gets to it.
        QMetaObject::invokeMethod(
            this, [this, radio] { OnStarted(radio); }, Qt::QueuedConnection);
    };
    events.progress = [this](const radio::LineRadio& radio, radio::TransferPhase phase,
                             int position, int maximum) {
        QMetaObject::invokeMethod(
            this, [=, this] { OnProgress(radio, phase, position, maximum); }, Qt::QueuedConnection);
    };
    events.finished = [this](const radio::StationRecord& record) {
        QMetaObject::invokeMethod(
            this, [this, record] { OnFinished(record); }, Qt::QueuedConnection);
    };
    events.gone = [this](const radio::LineRadio& radio) {
        QMetaObject::invokeMethod(
            this, [this, radio] { OnGone(radio); }, Qt::QueuedConnection);
    };
    events.warning = [this](const Problem& problem) {
        QMetaObject::invokeMethod(
            this,
            [this, problem] {
                // The label holds one warning: a later one replaces it, and the next start clears
                // it.
                m_warning->setText(QString::fromStdString(DescribeProblem(problem, &LookUp)));
            },
            Qt::QueuedConnection);
    };
    radio::StationSettings settings;
    settings.write = {.verify = true,
                      .full = false,
                      .backupDir = radio::DefaultBackupDir(),
                      .journal = radio::DefaultJournalFile(),
                      .action = radio::WriteAction::kStation};
    settings.log = m_log->text().trimmed().toStdString();
    m_station =
        std::make_unique<radio::Station>(std::make_shared<radio::SerialPortProvider>(),
                                         std::move(image), std::move(settings), std::move(events));
    m_warning->clear();
    // m_start is left out because it now has to work as Stop. OnPoll's list has it, since stopping
    // disables it.
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_package, m_browsePackage, m_log, m_browseLog})
        w->setEnabled(false);
    m_status->setText(LangText(kTextStationWaiting));
    // Both calls read m_station, so they come after it is set: the button turns to Stop and the
    // counts are those of the new line.
    Relabel();
    ShowCounts();
    m_poll->start();
    m_tick->start();
    // The first look is made at once; the timer alone would let a whole interval pass before it.
    OnPoll();
}

// Looks for radios; once the line has finished, the board is ready for
// another start.
void ProductionBoard::OnPoll() {
    if (!m_station) return;
    m_station->Poll();
    if (!m_station->Finished()) return;
    m_station->Wait();
    // The counts are read after the wait and before the reset, as they come from the station.
    // Reports still queued then find no station, and ShowCounts leaves these numbers standing.
    ShowCounts();
    m_station.reset();
    m_poll->stop();
    m_tick->stop();
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_package, m_browsePackage, m_log, m_browseLog, m_start})
        w->setEnabled(true);
    m_status->clear();
    Relabel();
}

// Moves the clock of rows being written, in tenths: 2500 ms shows as "2.5 s". OnFinished clears
// running, so the time from the record is not overwritten here.
void ProductionBoard::OnTick() {
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        const int row = RowOf(it.key());
        if (row >= 0 && it->running)
            m_table->item(row, kElapsed)->setText(SecondsText(it->since.elapsed() / 1000.0));
    }
}

// The row of the radio's port, made when the port has none; it now shows
// this radio and nothing of the one before.
int ProductionBoard::RowFor(const radio::LineRadio& radio) {
    const QString port = QString::fromStdString(radio.port.text);
    int row = RowOf(port);
    if (row < 0) {
        row = m_table->rowCount();
        m_table->insertRow(row);
        // Each column gets an item, the progress column too although a bar covers it, because the
        // other methods use the items of a row without checking for null.
        for (int column = 0; column < kColumns; ++column)
            m_table->setItem(row, column, new QTableWidgetItem);
        m_table->item(row, kPort)->setText(port);
        auto* bar = new QProgressBar(m_table);
        bar->setTextVisible(true);
        m_table->setCellWidget(row, kProgress, bar);
    }
    RowState& state = m_rows[port];
    // A new entry has radioId 0, so a radio with another id fills the row. If radio 3 failed on
    // this port and radio 4 follows, the fresh state drops the failure and Recolour takes the red
    // away. Further reports of radio 4 leave the row alone.
    if (state.radioId != radio.id) {
        state = RowState();
        state.radioId = radio.id;
        m_table->item(row, kRadio)->setText(RadioText(radio.port.device, radio.key));
        for (int column : {kPhase, kResult, kElapsed}) {
            m_table->item(row, column)->setText({});
            m_table->item(row, column)->setToolTip({});
        }
        auto* bar = static_cast<QProgressBar*>(m_table->cellWidget(row, kProgress));
        // The range is 0 to 1, not 0 to 0, which Qt draws as a busy bar.
        bar->setRange(0, 1);
        bar->setValue(0);
        Recolour();
    }
    return row;
}

void ProductionBoard::OnStarted(const radio::LineRadio& radio) {
    const int row = RowFor(radio);
    // The state is fetched after RowFor, which may have replaced it; set earlier, running and the
    // clock would be lost.
    RowState& state = m_rows[QString::fromStdString(radio.port.text)];
    state.running = true;
    state.since.start();
    m_table->item(row, kPhase)->setText(LangText(kTextPhaseConnect));
    m_table->item(row, kElapsed)->setText(SecondsText(0));
}

void ProductionBoard::OnProgress(const radio::LineRadio& radio, radio::TransferPhase phase,
                                 int position, int maximum) {
    // Uses RowOf, not RowFor, so a late report makes no row. One from radio 3 is dropped when the
    // row is gone or already shows radio 4.
    const int row = RowOf(QString::fromStdString(radio.port.text));
    if (row < 0 || m_rows.value(QString::fromStdString(radio.port.text)).radioId != radio.id)
        return;
    m_table->item(row, kPhase)->setText(LangText(radio::PhaseText(phase)));
    auto* bar = static_cast<QProgressBar*>(m_table->cellWidget(row, kProgress));
    // The range goes first, because QProgressBar ignores a value outside it: 40 of 200 would be
    // lost on a bar still at 0 to 1. A maximum of 0 becomes 1 to avoid the busy bar.
    bar->setRange(0, std::max(maximum, 1));
    bar->setValue(position);
}

void ProductionBoard::OnFinished(const radio::StationRecord& record) {
    // A radio that had no start report gets its row here.
    const int row = RowFor(record.radio);
    RowState& state = m_rows[QString::fromStdString(record.radio.port.text)];
    state.running = false;
    state.failed = record.result == radio::LineResult::kFailed;
    m_table->item(row, kRadio)->setText(RadioText(record.identity.device, record.key));
    m_table->item(row, kPhase)->setText({});
    QTableWidgetItem* result = m_table->item(row, kResult);
    auto* bar = static_cast<QProgressBar*>(m_table->cellWidget(row, kProgress));
    switch (record.result) {
        case radio::LineResult::kWritten:
            result->setText(LangText(kTextStationWritten));
            // Fills the bar whatever the last progress report said. A failed or skipped radio
            // leaves it where it stood.
            bar->setValue(bar->maximum());
            break;
        case radio::LineResult::kSkipped:
            result->setText(LangText(kTextStationSkipped));
            break;
        case radio::LineResult::kFailed: {
            const Problem message = radio::DescribeTransfer(record.report);
            Problem summary = message;
            // The cell gets the problem without its notes, to stay short; the tooltip below has
            // the full text.
            summary.notes.clear();
            result->setText(LangText(kTextStationFailed) + QStringLiteral(": ") +
                            QString::fromStdString(DescribeProblem(summary, &LookUp)));
            result->setToolTip(QString::fromStdString(DescribeProblem(message, &LookUp)));
            break;
        }
    }
    // A skipped radio gets no time of its own, so the cell keeps what it had, blank if the row was
    // just made.
    if (record.result != radio::LineResult::kSkipped)
        m_table->item(row, kElapsed)->setText(SecondsText(record.seconds));
    Recolour();
    ShowCounts();
}

// An unplugged radio's row goes, red or not; a newer radio on the port
// keeps it.
void ProductionBoard::OnGone(const radio::LineRadio& radio) {
    const QString port = QString::fromStdString(radio.port.text);
    const int row = RowOf(port);
    if (row < 0 || m_rows.value(port).radioId != radio.id) return;
    // The row and its state go together. A state left behind would keep the old radio's id and
    // failure for a row made later on the same port.
    m_table->removeRow(row);
    m_rows.remove(port);
}

void ProductionBoard::ShowCounts() {
    const radio::LineCounts counts = m_station ? m_station->Counts() : radio::LineCounts{};
    // With no station, zeros are written just while the table is empty, as when the board opens.
    if (!m_station && m_table->rowCount() > 0) return;  // the last line's counts stay
    const QString done = QString::fromStdString(
        FormatText(GetLangString(kTextStationDone), std::to_string(counts.Done())));
    // Each arg() belongs to the literal before it, not to the joined text, so a percent sign in a
    // translated word is not taken for a place to fill.
    m_counts->setText(done + QStringLiteral("   ") + LangText(kTextStationWritten) +
                      QStringLiteral(": %1   ").arg(counts.written) + LangText(kTextStationFailed) +
                      QStringLiteral(": %1   ").arg(counts.failed) +
                      LangText(kTextStationSkipCount) + QStringLiteral(": %1").arg(counts.skipped));
}

// Goes over the whole table with colours worked out from the present palette. An empty brush gives
// a cell back to the table's own colours, which is how a row stops being red.
void ProductionBoard::Recolour() {
    const QBrush failed = FailedBackground(palette());
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const bool red = RowFailed(row);
        for (int column = 0; column < kColumns; ++column) {
            if (QTableWidgetItem* item = m_table->item(row, column)) {
                item->setBackground(red ? failed : QBrush());
                item->setForeground(red ? palette().brush(QPalette::Text) : QBrush());
            }
        }
    }
}

void ProductionBoard::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // The items store finished colours, so a switch between light and dark would leave the old red
    // without this.
    if (event->type() == QEvent::PaletteChange) Recolour();
    if (event->type() == QEvent::LanguageChange) Relabel();
}

// Closing waits for the line: the radios under way would be left broken.
void ProductionBoard::closeEvent(QCloseEvent* event) {
    if (Running()) {
        m_prompts.ShowMessage(this, LangText(kTextTransferRunning), MessageIcon::Warning);
        // Ignoring the event keeps the board open. The return also keeps QDialog's handler from
        // calling reject(), which would show the message a second time.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape comes here without a close event, so the check in closeEvent does not cover it.
void ProductionBoard::reject() {
    if (Running()) {
        m_prompts.ShowMessage(this, LangText(kTextTransferRunning), MessageIcon::Warning);
        return;
    }
    QDialog::reject();
}

// Operate > Production Line...: the board over the window, modal, with a
// copy of the project as it is now.
void CParloDlg::OnProductionLine() {
    if (Busy()) return;
    // open() returns at once, so the board must outlive this method: it is made on the heap and
    // deletes itself when closed. It keeps a reference to the prompts object, which has to live
    // longer than the board.
    auto* board = new ProductionBoard(
        *m_prompts, {Project(), m_maps, m_editPackVer->text().toStdString()}, this);
    board->setAttribute(Qt::WA_DeleteOnClose);
    board->open();
}

}  // namespace parlo
