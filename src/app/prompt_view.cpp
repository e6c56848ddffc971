// SPDX-License-Identifier: GPL-3.0-or-later
// What the prompts sound like and what they cost: the selected prompt played
// and drawn with its levels and warnings, a warning mark on every row whose
// prompt has one, the package budget meter that follows every edit, and
// Operate > Generate Prompts from Text.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <system_error>

#include "app/parlo_dlg.h"
#include "app/prompt_grid.h"
#include "app/prompt_panel.h"
#include "audio/audio_gather.h"
#include "audio/package_budget.h"
#include "audio/read_back.h"
#include "audio/speech.h"
#include "base/text_format.h"
#include "i18n/text_numbers.h"
#include "i18n/xstring_file.h"

namespace parlo {
namespace {

// A prompt is played from memory; anything this large is no prompt.
constexpr std::size_t kMaxPlayedBytes = 64u << 20;

std::string LookUp(int number) {
    return GetLangString(number);
}

QString LangText(int number, bool caption = false) {
    return QString::fromStdString(GetLangString(number, caption));
}

QString Formatted(int number, const std::string& argument) {
    return QString::fromStdString(FormatText(GetLangString(number), argument));
}

std::string FileNameOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// The warnings of a prompt, one a line, each after the file's name.
QString WarningLines(const std::string& path, const PromptAnalysis& analysis) {
    QStringList lines;
    for (PromptWarning warning : analysis.Warnings()) {
        lines << QString::fromStdString(
            DescribeProblem(Problem::Text(WarningText(warning), FileNameOf(path)), &LookUp));
    }
    return lines.join(QLatin1Char('\n'));
}

QToolButton* MakeToolButton(QWidget* parent, QStyle::StandardPixmap icon) {
    auto* button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

// Below the radio's row: play and stop, the selected prompt's levels, its
// waveform beside its warnings, and the package budget. The texts keep
// their height whatever they hold; the waveform takes the room there is.
QWidget* CParloDlg::CreatePromptPanel() {
    auto* panel = new QWidget(m_client);
    auto* layout = new QGridLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_btnPlay = MakeToolButton(panel, QStyle::SP_MediaPlay);
    m_btnStop = MakeToolButton(panel, QStyle::SP_MediaStop);
    m_btnRowPlay = MakeToolButton(m_client, QStyle::SP_MediaPlay);
    m_promptInfo = new LinesLabel(2, panel);
    m_promptWarnings = new QLabel;
    m_promptWarnings->setWordWrap(true);
    m_promptWarnings->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette warningPalette = m_promptWarnings->palette();
    warningPalette.setColor(QPalette::WindowText, QColor(180, 30, 30));
    m_promptWarnings->setPalette(warningPalette);
    auto* warnings = new QScrollArea(panel);
    warnings->setWidget(m_promptWarnings);
    warnings->setWidgetResizable(true);
    warnings->setFrameShape(QFrame::NoFrame);
    warnings->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    warnings->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    m_waveform = new WaveformView(panel);
    m_budget = new BudgetMeter(panel);
    m_budgetText = new LinesLabel(2, panel);

    auto* controls = new QHBoxLayout;
    controls->addWidget(m_btnPlay, 0, Qt::AlignTop);
    controls->addWidget(m_btnStop, 0, Qt::AlignTop);
    controls->addWidget(m_promptInfo, 1);
    layout->addLayout(controls, 0, 0, 1, 2);
    layout->addWidget(m_waveform, 1, 0);
    layout->addWidget(warnings, 1, 1);
    layout->addWidget(m_budget, 2, 0, 1, 2);
    layout->addWidget(m_budgetText, 3, 0, 1, 2);
    layout->setColumnStretch(0, 3);
    layout->setColumnStretch(1, 2);
    layout->setRowStretch(1, 1);

    connect(m_btnPlay, &QToolButton::clicked, this, &CParloDlg::TogglePlay);
    connect(m_btnRowPlay, &QToolButton::clicked, this, &CParloDlg::TogglePlay);
    connect(m_btnStop, &QToolButton::clicked, this, &CParloDlg::StopPlaying);
    m_player = MakeAudioOutputPlayer(this);
    return panel;
}

void CParloDlg::UsePromptPlayer(std::unique_ptr<PromptPlayer> player) {
    if (m_player) m_player->Stop();
    m_player = std::move(player);
    UpdatePlayControls();
}

void CParloDlg::RelabelPromptPanel() {
    m_btnStop->setToolTip(LangText(kTextStop));
    UpdatePlayControls();
    ShowSelectedPrompt();
}

// Measured once per file and again only when the file changed; a file that
// is not a regular file is never opened here.
const PromptAnalysis* CParloDlg::AnalysisOf(const std::string& path) {
    if (path.empty()) return nullptr;
    std::error_code ec;
    const std::filesystem::path file(path);
    if (!std::filesystem::is_regular_file(file, ec)) {
        m_analyses.erase(path);
        return nullptr;
    }
    const auto time = std::filesystem::last_write_time(file, ec);
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return nullptr;
    auto cached = m_analyses.find(path);
    if (cached == m_analyses.end() || cached->second.time != time || cached->second.size != size) {
        Outcome<PromptAnalysis> analysis = AnalyzePromptFile(file);
        CachedAnalysis entry{time, size, std::nullopt, std::nullopt};
        if (analysis) {
            entry.analysis = std::move(*analysis);
        } else {
            entry.problem = analysis.problem();
        }
        cached = m_analyses.insert_or_assign(path, std::move(entry)).first;
    }
    return cached->second.analysis ? &*cached->second.analysis : nullptr;
}

// A prompt with warnings shows a warning sign in its number cell and the
// warnings as the row's tooltip, without being selected.
void CParloDlg::MarkPromptRow(int prompt) {
    const std::string path = m_grid->TextMatrix(prompt, 1).toStdString();
    const PromptAnalysis* analysis = AnalysisOf(path);
    const QString warnings = analysis != nullptr ? WarningLines(path, *analysis) : QString();
    QTableWidgetItem* number = m_grid->PromptCell(prompt, 0);
    if (number == nullptr) return;
    number->setIcon(warnings.isEmpty() ? QIcon()
                                       : style()->standardIcon(QStyle::SP_MessageBoxWarning));
    for (int col = 0; col < kGridCols; ++col) {
        if (QTableWidgetItem* cell = m_grid->PromptCell(prompt, col)) cell->setToolTip(warnings);
    }
}

void CParloDlg::ClearPromptRows() {
    m_grid->ClearPrompts();
    for (int prompt = 1; prompt <= kPromptCount; ++prompt) MarkPromptRow(prompt);
    ShowSelectedPrompt();
}

// The panel shows the prompt of the highlighted row of the language shown.
void CParloDlg::ShowSelectedPrompt() {
    if (m_waveform == nullptr) return;
    const int row = m_grid->Row();
    const std::string path =
        row >= 1 && row <= kPromptCount ? m_grid->TextMatrix(row, 1).toStdString() : std::string();
    const PromptAnalysis* analysis = AnalysisOf(path);
    if (m_player && m_player->Playing()) StopPlaying();
    m_waveform->SetAnalysis(analysis != nullptr ? std::optional(*analysis) : std::nullopt);
    if (path.empty()) {
        m_promptInfo->setText(LangText(kTextNoPromptFile));
        m_promptWarnings->clear();
    } else if (analysis == nullptr) {
        // A file that is there but cannot be measured says why.
        m_promptInfo->setText(QString::fromStdString(FileNameOf(path)));
        const auto cached = m_analyses.find(path);
        const bool told = cached != m_analyses.end() && cached->second.problem;
        m_promptWarnings->setText(
            told ? QString::fromStdString(DescribeProblem(*cached->second.problem, &LookUp))
                 : QString());
    } else {
        const QString separator = QStringLiteral("   ");
        m_promptInfo->setText(
            QString::fromStdString(FileNameOf(path)) + separator +
            Formatted(kTextPromptDuration, FormatDecimal(analysis->DurationSeconds(), 2)) +
            separator + Formatted(kTextPromptPeak, FormatDecimal(analysis->peakDbfs, 1)) +
            separator + Formatted(kTextPromptRms, FormatDecimal(analysis->rmsDbfs, 1)));
        m_promptWarnings->setText(WarningLines(path, *analysis));
    }
    UpdatePlayControls();
    PlaceRowPlayButton();
}

// Without an audio output the controls stay, disabled, and say why.
void CParloDlg::UpdatePlayControls() {
    if (m_btnPlay == nullptr) return;
    const bool available = m_player && m_player->Available();
    const int row = m_grid->Row();
    const bool playable = available && row >= 1 && row <= kPromptCount &&
                          AnalysisOf(m_grid->TextMatrix(row, 1).toStdString()) != nullptr;
    const QString tip = available ? LangText(kTextPlayTip) : LangText(kTextNoAudioOutput);
    const bool playing = m_player && m_player->Playing();
    for (QToolButton* button : {m_btnPlay, m_btnRowPlay}) {
        button->setEnabled(playable || playing);
        button->setToolTip(tip);
        button->setIcon(
            style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    }
    m_btnStop->setEnabled(playing);
}

// The row's own play control sits at the left edge of the highlighted
// row's number cell, while that row is in view.
void CParloDlg::PlaceRowPlayButton() {
    if (m_btnRowPlay == nullptr) return;
    const QRect cell = m_grid->VisibleCellRect(m_grid->Row(), 0);
    if (cell.isEmpty()) return m_btnRowPlay->hide();
    const QPoint topLeft = m_grid->mapTo(m_client, cell.topLeft());
    m_btnRowPlay->setGeometry(topLeft.x(), topLeft.y(), cell.height(), cell.height());
    m_btnRowPlay->setIconSize(QSize(cell.height() - 4, cell.height() - 4));
    m_btnRowPlay->show();
    m_btnRowPlay->raise();
}

// Play, or stop when a prompt is playing: what goes into the package, as
// the radio will play it.
void CParloDlg::TogglePlay() {
    if (!m_player) return;
    if (m_player->Playing()) return StopPlaying();
    if (!m_player->Available()) return;
    const int row = m_grid->Row();
    if (row < 1 || row > kPromptCount) return;
    const std::string path = m_grid->TextMatrix(row, 1).toStdString();
    if (path.empty()) return;
    Outcome<std::vector<std::uint8_t>> samples = ReadPromptAudio(path, kMaxPlayedBytes);
    if (!samples) return ShowProblem(samples.problem());
    if (!m_player->Play(std::move(*samples), [this] { UpdatePlayControls(); })) {
        ShowProblem(Problem::Text(kTextCannotPlay, path));
    }
    UpdatePlayControls();
}

void CParloDlg::StopPlaying() {
    if (m_player) m_player->Stop();
    UpdatePlayControls();
}

bool CParloDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            TogglePlay();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Counted as Convert counts: red, and by how much, over the limit.
void CParloDlg::UpdateBudget() {
    if (m_budget == nullptr) return;
    const PackageBudget budget = EstimatePackageBudget(Project(), m_maps);
    QStringList tips;
    tips << Formatted(kTextBudgetTables, std::to_string(budget.tables));
    for (const LanguageBudget& language : budget.languages) {
        QString tip = QString::fromStdString(language.name) + QStringLiteral(": ") +
                      Formatted(kTextSizeOnScreen, std::to_string(language.bytes));
        if (language.uncounted > 0)
            tip += QLatin1Char('\n') +
                   Formatted(kTextBudgetUncounted, std::to_string(language.uncounted));
        tips << tip;
    }
    m_budget->SetBudget(budget, tips);
    const std::uint64_t total = budget.Total();
    const std::string used =
        FormatText(GetLangString(kTextSizeOnScreen),
                   std::to_string(total) + " / " + std::to_string(budget.limit)) +
        " (" + std::to_string(total * 100 / budget.limit) + " %)";
    QString text = Formatted(kTextBudget, used);
    if (budget.OverLimit())
        text +=
            QStringLiteral("  ") + Formatted(kTextBudgetOver, std::to_string(total - budget.limit));
    if (budget.Uncounted() > 0)
        text += QStringLiteral("  ") +
                Formatted(kTextBudgetUncounted, std::to_string(budget.Uncounted()));
    m_budgetText->setText(text);
    QPalette palette = m_budgetText->palette();
    palette.setColor(QPalette::WindowText, budget.OverLimit()
                                               ? QColor(200, 20, 20)
                                               : this->palette().color(QPalette::WindowText));
    m_budgetText->setPalette(palette);
}

// The texts typed stay for the next time, also when they are refused; the
// prompts are spoken on a thread of their own and assigned as Add Files
// would assign the folder. The folder offered is a new one, so that prompts
// already there are never spoken over by accident.
void CParloDlg::OnGeneratePrompts() {
    if (Busy()) return;
    const std::string language = m_editor.TargetLanguage();
    if (language.empty()) return Message(kTextNoTargetLanguage, MessageIcon::None);
    const int id = m_maps.IdOf(language);
    const std::optional<QString> typed =
        m_prompts->EditText(this, LangText(kCaptionSayTitle, true),
                            Formatted(kTextSayLabel, language), m_sayTexts[language]);
    if (!typed) return;
    m_sayTexts[language] = *typed;
    Outcome<PromptTexts> texts = ParsePromptTexts(typed->toStdString(), id, language);
    if (!texts) return ShowProblem(texts.problem());
    const QString offered = OfferNewPromptFolder(language);
    const QString chosen = m_prompts->ChooseFolder(
        this, LangText(kCaptionSayFolder, true),
        offered.isEmpty() ? m_settings.LastFolder(FileKind::Prompts) : offered);
    // The folder offered goes again unless it was chosen (and only while empty).
    if (!offered.isEmpty() && QDir(chosen) != QDir(offered)) QDir().rmdir(offered);
    if (chosen.isEmpty()) return;
    m_settings.SetLastFolder(FileKind::Prompts, chosen);
    std::string folder = chosen.toStdString();
    if (folder.back() != '/') folder += '/';
    SpeakPromptsInto(*texts, language, folder, false,
                     QDir(chosen) == QDir(offered) ? offered : QString());
}

// A new, empty folder beside the folder of prompts used last (or in the
// project file's folder), named after the language ("Chinese from text",
// "Chinese from text 2", ...); nothing when there is no such place or no
// folder can be made there.
QString CParloDlg::OfferNewPromptFolder(const std::string& language) {
    const QString last = m_settings.LastFolder(FileKind::Prompts);
    QString base;
    if (!last.isEmpty()) {
        base = QFileInfo(QDir::cleanPath(last)).absolutePath();
    } else if (!ProjectFile().empty()) {
        base = QFileInfo(QString::fromStdString(ProjectFile())).absolutePath();
    }
    if (base.isEmpty() || !QFileInfo(base).isDir()) return {};
    const QString name =
        QString::fromStdString(LanguageFolderName(language, m_maps.IdOf(language)) + " from text");
    for (int n = 1; n < 100; ++n) {
        const QString folder =
            base + QLatin1Char('/') + name + (n == 1 ? QString() : QStringLiteral(" %1").arg(n));
        if (QFileInfo::exists(folder)) continue;
        return QDir().mkdir(folder) ? folder : QString();
    }
    return {};
}

// Files of the folder that hold other audio are replaced only when the user
// says so; the texts are then spoken again and the files replaced. A folder
// made for the run that stays empty goes again.
void CParloDlg::SpeakPromptsInto(const PromptTexts& texts, const std::string& language,
                                 const std::string& folder, bool replace, const QString& offered) {
    m_progress->setRange(0, 0);  // the engine tells no progress of its own
    m_progress->show();
    EnableTransferControls(false);
    const int id = m_maps.IdOf(language);
    m_job.Start<Outcome<SayReport>>(
        this,
        [texts, id, folder, language, replace] {
            return SayPrompts(texts, id, folder, {language, replace});
        },
        [this, texts, folder, language, replace, offered](Outcome<SayReport> report) {
            EnableTransferControls(true);
            m_progress->setRange(0, 100);
            HideProgress();
            const bool written = report && report->prepared.ok();
            if (!written && !offered.isEmpty()) QDir().rmdir(offered);
            if (!report) return ShowProblem(report.problem());
            const PrepareReport& prepared = report->prepared;
            if (!prepared.ok() && !prepared.inTheWay.empty() && !replace) {
                if (!AskReplaceFiles(folder, prepared.inTheWay))
                    return Message(kTextNothingWritten, MessageIcon::None);
                return SpeakPromptsInto(texts, language, folder, true, offered);
            }
            if (!prepared.ok()) return ShowPrepareReport(prepared, folder);
            std::vector<std::string> made;
            for (const PreparedFile& f : prepared.files) made.push_back(f.output.string());
            RefreshPromptFiles(made);
            m_strPackageDir = folder;
            ScanPromptFolder(folder, language);
            if (report->voice.fallback)
                Message(DescribeProblem(Problem::Text(kTextNoVoice, language), &LookUp),
                        MessageIcon::Information);
        });
}

}  // namespace parlo
