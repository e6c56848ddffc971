// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/prompt_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <system_error>

#include "app/theme_colours.h"
#include "app/window_text.h"
#include "audio/audio_gather.h"
#include "audio/package_budget.h"
#include "base/text_format.h"
#include "i18n/text_numbers.h"
#include "i18n/xstring_file.h"

namespace parlo {
namespace {

// A prompt is played from memory; anything this large is no prompt.
constexpr std::size_t kMaxPlayedBytes = 64u << 20;

// Keeps only the part after the last separator: "/prompts/de/1.wav" gives "1.wav", and a path that
// ends in a separator gives an empty name.
std::string FileNameOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// The warnings of a prompt, one a line, each after the file's name.
QString WarningLines(const std::string& path, const PromptAnalysis& analysis) {
    // The lines keep the order of Warnings(). With no warnings the joined text is empty, which is
    // also what WarningsOf returns for a file that could not be measured.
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
    // Reached with Tab; a click leaves the focus where it was (on the grid,
    // where Space plays and stops).
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

}  // namespace

// Play and stop, the prompt's levels, its waveform beside its warnings, and
// the package budget. The texts keep their height whatever they hold; the
// waveform takes the room there is.
PromptPanel::PromptPanel(QWidget* parent) : QWidget(parent) {
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_btnPlay = MakeToolButton(this, QStyle::SP_MediaPlay);
    m_btnStop = MakeToolButton(this, QStyle::SP_MediaStop);
    m_promptInfo = new LinesLabel(2, this);
    // Made without a parent because setWidget below hands the label to the scroll area, which then
    // owns it.
    m_promptWarnings = new QLabel;
    m_promptWarnings->setWordWrap(true);
    m_promptWarnings->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* warnings = new QScrollArea(this);
    warnings->setWidget(m_promptWarnings);
    // The label follows the width of the viewport, so word wrap has a width to work with and long
    // warnings grow downwards, the only direction that scrolls here.
    warnings->setWidgetResizable(true);
    warnings->setFrameShape(QFrame::NoFrame);
    warnings->setFocusPolicy(Qt::NoFocus);  // a text to read, nothing to act on
    warnings->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With the vertical hint ignored, many warnings do not make the middle row or the window
    // higher; they scroll instead.
    warnings->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    m_waveform = new WaveformView(this);
    m_budget = new BudgetMeter(this);
    m_budgetText = new LinesLabel(2, this);

    auto* controls = new QHBoxLayout;
    controls->addWidget(m_btnPlay, 0, Qt::AlignTop);
    controls->addWidget(m_btnStop, 0, Qt::AlignTop);
    controls->addWidget(m_promptInfo, 1);
    layout->addLayout(controls, 0, 0, 1, 2);
    layout->addWidget(m_waveform, 1, 0);
    layout->addWidget(warnings, 1, 1);
    layout->addWidget(m_budget, 2, 0, 1, 2);
    layout->addWidget(m_budgetText, 3, 0, 1, 2);
    // The waveform gets about three fifths of the spare width and the warnings two. Spare height
    // goes to row 1 alone, as no other row has a stretch.
    layout->setColumnStretch(0, 3);
    layout->setColumnStretch(1, 2);
    layout->setRowStretch(1, 1);

    connect(m_btnPlay, &QToolButton::clicked, this, &PromptPanel::TogglePlay);
    connect(m_btnStop, &QToolButton::clicked, this, &PromptPanel::StopPlaying);
    m_player = MakeAudioOutputPlayer(this);
    // Reads the budget meter and recolours two labels, so it has to come after all three are made.
    ColourWarnings();
}

// Playback ends while the panel is still whole, because the callback given to Play holds a bare
// pointer to it.
PromptPanel::~PromptPanel() {
    if (m_player) m_player->Stop();
}

// Takes ownership of the new player after stopping the old one. A null player is allowed: the
// controls are then disabled and their tip says there is no audio output.
void PromptPanel::UsePlayer(std::unique_ptr<PromptPlayer> player) {
    if (m_player) m_player->Stop();
    m_player = std::move(player);
    UpdatePlayControls();
}

void PromptPanel::Relabel() {
    m_btnStop->setToolTip(LangText(kTextStop));
    m_btnPlay->setAccessibleName(LangText(kTextPlay));
    m_btnStop->setAccessibleName(LangText(kTextStop));
    m_waveform->setAccessibleName(LangText(kTextNameWaveform));
    m_budget->setAccessibleName(LangText(kTextNameBudget));
    // Showing the same path again rewrites its texts in the language now in use. An unchanged file
    // comes from the cache, but a prompt that is playing is stopped.
    ShowPrompt(m_shownPath);
}

// Measured once per file and again only when the file changed; a file that
// is not a regular file is never opened here.
const PromptAnalysis* PromptPanel::AnalysisOf(const std::string& path) {
    if (path.empty()) return nullptr;
    std::error_code ec;
    const std::filesystem::path file(path);
    if (!std::filesystem::is_regular_file(file, ec)) {
        // A file that has gone loses its entry too, so ShowPrompt does not report a problem found
        // in it earlier.
        m_analyses.erase(path);
        return nullptr;
    }
    const auto time = std::filesystem::last_write_time(file, ec);
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return nullptr;
    auto cached = m_analyses.find(path);
    // An entry counts only while both write time and size match the file.
    if (cached == m_analyses.end() || cached->second.time != time || cached->second.size != size) {
        Outcome<PromptAnalysis> analysis = AnalyzePromptFile(file);
        // An entry ends up with either an analysis or a problem. Failures are kept as well, so a
        // file that cannot be measured is not read again at every call, and ShowPrompt can look up
        // the reason.
        CachedAnalysis entry{time, size, std::nullopt, std::nullopt};
        if (analysis) {
            entry.analysis = std::move(*analysis);
        } else {
            entry.problem = analysis.problem();
        }
        cached = m_analyses.insert_or_assign(path, std::move(entry)).first;
    }
    // Points into the cache: use it only until the entry is erased or replaced, by ForgetPrompt or
    // by a later call that finds the file changed.
    return cached->second.analysis ? &*cached->second.analysis : nullptr;
}

// Needed when a file is rewritten with the same size and an equal time stamp, which AnalysisOf
// cannot notice. The key is the path as written, so two spellings of one file have separate
// entries. What is on screen stays until ShowPrompt runs again.
void PromptPanel::ForgetPrompt(const std::string& path) {
    m_analyses.erase(path);
}

QString PromptPanel::WarningsOf(const std::string& path) {
    const PromptAnalysis* analysis = AnalysisOf(path);
    return analysis != nullptr ? WarningLines(path, *analysis) : QString();
}

void PromptPanel::ShowPrompt(const std::string& path) {
    // Set before StopPlaying, whose update of the controls already judges the path stored here.
    m_shownPath = path;
    const PromptAnalysis* analysis = AnalysisOf(path);
    if (Playing()) StopPlaying();
    m_waveform->SetAnalysis(analysis != nullptr ? std::optional(*analysis) : std::nullopt);
    if (path.empty()) {
        m_promptInfo->setText(LangText(kTextNoPromptFile));
        m_promptWarnings->clear();
    } else if (analysis == nullptr) {
        // A file that is there but cannot be measured says why.
        m_promptInfo->setText(QString::fromStdString(FileNameOf(path)));
        // AnalysisOf has just left its problem in the cache if measuring failed. A missing file
        // has no entry, so its name stands alone without a reason.
        const auto cached = m_analyses.find(path);
        const bool told = cached != m_analyses.end() && cached->second.problem;
        m_promptWarnings->setText(
            told ? QString::fromStdString(DescribeProblem(*cached->second.problem, &LookUp))
                 : QString());
    } else {
        const QString separator = QStringLiteral("   ");
        m_promptInfo->setText(
            QString::fromStdString(FileNameOf(path)) + separator +
            LangTextWith(kTextPromptDuration, FormatDecimal(analysis->DurationSeconds(), 2)) +
            separator + LangTextWith(kTextPromptPeak, FormatDecimal(analysis->peakDbfs, 1)) +
            separator + LangTextWith(kTextPromptRms, FormatDecimal(analysis->rmsDbfs, 1)));
        m_promptWarnings->setText(WarningLines(path, *analysis));
    }
    UpdatePlayControls();
}

bool PromptPanel::Playing() const {
    return m_player && m_player->Playing();
}

// Without an audio output the controls stay, disabled, and say why.
void PromptPanel::UpdatePlayControls() {
    const bool available = m_player && m_player->Available();
    const bool playable = available && AnalysisOf(m_shownPath) != nullptr;
    const QString tip = available ? LangText(kTextPlayTip) : LangText(kTextNoAudioOutput);
    const bool playing = Playing();
    // Stays enabled while playing even if the file has since become unplayable, since this button
    // also stops.
    m_btnPlay->setEnabled(playable || playing);
    m_btnPlay->setToolTip(tip);
    m_btnPlay->setIcon(
        style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    m_btnStop->setEnabled(playing);
    // The same three values, in the same order, that PromptEditor::SetPlayState takes for the
    // row's own control.
    emit PlayStateChanged(playable || playing, tip, playing);
}

// Play, or stop when a prompt is playing: what goes into the package, as
// the radio will play it.
void PromptPanel::TogglePlay() {
    if (!m_player) return;
    // Tested before Available() and the path, so that a running prompt can be stopped whatever
    // those say.
    if (m_player->Playing()) return StopPlaying();
    if (!m_player->Available() || m_shownPath.empty()) return;
    Outcome<std::vector<std::uint8_t>> samples = ReadPromptAudio(m_shownPath, kMaxPlayedBytes);
    if (!samples) {
        emit PlayFailed(samples.problem());
    } else if (!m_player->Play(std::move(*samples), [this] { UpdatePlayControls(); })) {
        emit PlayFailed(Problem::Text(kTextCannotPlay, m_shownPath));
    }
    UpdatePlayControls();
}

void PromptPanel::StopPlaying() {
    if (m_player) m_player->Stop();
    UpdatePlayControls();
}

// Counted as Convert counts: red, and by how much, over the limit.
void PromptPanel::ShowBudget(const VoiceProject& project, const LanguageMaps& maps) {
    const PackageBudget budget = EstimatePackageBudget(project, maps);
    QStringList tips;
    // The tables come first, so the tip of language i is at index i + 1.
    tips << LangTextWith(kTextBudgetTables, std::to_string(budget.tables));
    for (const LanguageBudget& language : budget.languages) {
        QString tip = QString::fromStdString(language.name) + QStringLiteral(": ") +
                      LangTextWith(kTextSizeOnScreen, std::to_string(language.bytes));
        if (language.uncounted > 0)
            tip += QLatin1Char('\n') +
                   LangTextWith(kTextBudgetUncounted, std::to_string(language.uncounted));
        tips << tip;
    }
    m_budget->SetBudget(budget, tips);
    const std::uint64_t total = budget.Total();
    const std::string used =
        FormatText(GetLangString(kTextSizeOnScreen),
                   std::to_string(total) + " / " + std::to_string(budget.limit)) +
        " (" + std::to_string(total * 100 / budget.limit) + " %)";
    QString text = LangTextWith(kTextBudget, used);
    // The difference is unsigned and is formed only when over the limit: 1005 of 1000 gives 5.
    if (budget.OverLimit())
        text += QStringLiteral("  ") +
                LangTextWith(kTextBudgetOver, std::to_string(total - budget.limit));
    if (budget.Uncounted() > 0)
        text += QStringLiteral("  ") +
                LangTextWith(kTextBudgetUncounted, std::to_string(budget.Uncounted()));
    m_budgetText->setText(text);
    // Comes after SetBudget because the colour of the text depends on the meter's OverLimit().
    ColourWarnings();
}

// The warnings in red, the budget text too when the package is too large;
// made again when the theme changes.
void PromptPanel::ColourWarnings() {
    const QColor background = palette().color(QPalette::Window);
    const QColor warning = WarningColour(background);
    const auto colour = [](QLabel* label, const QColor& text) {
        // Works on a copy of the label's palette, so its other colours stay as they are.
        QPalette labelPalette = label->palette();
        labelPalette.setColor(QPalette::WindowText, text);
        label->setPalette(labelPalette);
    };
    colour(m_promptWarnings, warning);
    // The normal colour is taken from the panel, not from the label, which may still hold the red
    // of an earlier budget.
    colour(m_budgetText, m_budget->OverLimit() ? warning : palette().color(QPalette::WindowText));
}

void PromptPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) ColourWarnings();
}

}  // namespace parlo
