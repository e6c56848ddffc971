// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The prompt panel below the radio's row: what the prompt shown sounds and
// looks like, and what the project takes of the radio. It owns the player,
// the play and stop controls, the prompt's levels, waveform and warnings
// (each file measured once until it changes), and the package budget meter.
// The window tells it which prompt to show and which project to count; it
// tells back when playing can start or stop and when a prompt could not be
// played.

#include <QWidget>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/audio_views.h"
#include "app/prompt_player.h"
#include "audio/prompt_analysis.h"
#include "base/problem.h"
#include "project/language_table.h"
#include "project/voice_project.h"

class QLabel;
class QToolButton;

namespace parlo {

class PromptPanel : public QWidget {
    Q_OBJECT
public:
    explicit PromptPanel(QWidget* parent = nullptr);
    ~PromptPanel() override;

    // The way prompts are played (the default audio output unless replaced).
    void UsePlayer(std::unique_ptr<PromptPlayer> player);

    // Shows the prompt file at `path` (none when empty); stops what plays.
    void ShowPrompt(const std::string& path);
    const std::string& ShownPrompt() const { return m_shownPath; }

    // Measures the file at `path` again when it is next shown: it was
    // written anew, perhaps within the same second and at the same size.
    void ForgetPrompt(const std::string& path);

    // The warnings of the file at `path`, one a line; empty for none.
    QString WarningsOf(const std::string& path);

    // Plays the prompt shown, or stops it when it plays.
    void TogglePlay();
    void StopPlaying();
    bool Playing() const;

    // Counts the project as Convert counts it.
    void ShowBudget(const VoiceProject& project, const LanguageMaps& maps);

    // Texts from the language file in use.
    void Relabel();

    QToolButton* PlayButton() const { return m_btnPlay; }
    QToolButton* StopButton() const { return m_btnStop; }
    WaveformView* Waveform() const { return m_waveform; }
    BudgetMeter* Budget() const { return m_budget; }
    QLabel* PromptInfo() const { return m_promptInfo; }
    QLabel* PromptWarnings() const { return m_promptWarnings; }
    QLabel* BudgetText() const { return m_budgetText; }

signals:
    // Whether play can be pressed, what its tooltip says, and whether a
    // prompt plays: for play controls elsewhere (the grid's row).
    void PlayStateChanged(bool enabled, const QString& tip, bool playing);
    // A prompt could not be played.
    void PlayFailed(const Problem& problem);

protected:
    void changeEvent(QEvent* event) override;

private:
    const PromptAnalysis* AnalysisOf(const std::string& path);
    void UpdatePlayControls();
    void ColourWarnings();

    // The analysis of each prompt file shown, kept while the file stays the same.
    struct CachedAnalysis {
        std::filesystem::file_time_type time;
        std::uintmax_t size = 0;
        std::optional<PromptAnalysis> analysis;
        std::optional<Problem> problem;  // why it could not be measured
    };
    std::map<std::string, CachedAnalysis> m_analyses;
    std::string m_shownPath;
    std::unique_ptr<PromptPlayer> m_player;
    QToolButton* m_btnPlay = nullptr;
    QToolButton* m_btnStop = nullptr;
    QLabel* m_promptInfo = nullptr;
    QLabel* m_promptWarnings = nullptr;
    WaveformView* m_waveform = nullptr;
    BudgetMeter* m_budget = nullptr;
    QLabel* m_budgetText = nullptr;
};

}  // namespace parlo
