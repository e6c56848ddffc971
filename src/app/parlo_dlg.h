// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window and the holder of the program's state. The project it
// edits and the two language lists live in the Qt-free ProjectEditor; the
// window mirrors them in its widgets and routes every user action to one
// handler. The class is split by concern over several files:
//   parlo_dlg.cpp           construction, layout, start-up population, routing, chrome
//   menus.cpp               the menu bar, recent projects
//   relabel.cpp             captions, entries and disable flags from the language file
//   interface_language.cpp  Settings > Language: another language file, now
//   language_selection.cpp  ">>", "<<", the lists, the tabs, New File
//   prompt_assignment.cpp   "...", "Add Files", prompt files refreshed, dropped files assigned
//   project_document.cpp    the project file (Save, Export File, Import File), changes
//                           since it was saved, undo, drops onto the window
//   project_files.cpp       Convert and its package, the read-back, problems shown
//   transfers.cpp           Read, Write, Burn .Bin File and their messages
//   prepare_audio.cpp       Prepare Audio Files: any audio made into prompt files
//   restore_backup.cpp      Restore Backup: a backup taken before a write written back
//   production_board.cpp    Production Line: the board that writes every radio plugged in
//   prompt_view.cpp         the selected prompt played and drawn, warnings on the rows,
//                           the package budget, prompts generated from text

#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/background_job.h"
#include "app/dialog_template.h"
#include "app/prompt_player.h"
#include "app/undo_commands.h"
#include "app/user_prompts.h"
#include "app/user_settings.h"
#include "audio/file_type.h"
#include "audio/prompt_analysis.h"
#include "base/output_batch.h"
#include "base/problem.h"
#include "project/language_table.h"
#include "project/project_editor.h"
#include "radio/transfer_engine.h"
#include "radio/transfer_progress.h"

class QAction;
class QComboBox;
class QDragEnterEvent;
class QDropEvent;
class QMenu;
class QFileSystemWatcher;
class QLabel;
class QLineEdit;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTabBar;
class QToolButton;
class QUndoStack;

namespace parlo {

class LanguageList;
class PromptGrid;
class WaveformView;
class BudgetMeter;
class PromptPanel;
class PromptEditor;
class LanguagePicker;
class RadioBar;
struct PrepareReport;
struct PrepareOptions;

class CParloDlg : public QDialog {
public:
    // `prompts` is the way to the user's dialogs; the Qt dialogs when null.
    explicit CParloDlg(std::unique_ptr<UserPrompts> prompts = nullptr, QWidget* parent = nullptr);
    ~CParloDlg() override;

    // The control with the given number, or null.
    QWidget* GetDlgItem(int id) const;
    QMenuBar* MenuBar() const { return m_menuBar; }
    PromptGrid* Grid() const;
    LanguageList* ListAll() const;
    LanguageList* ListChosen() const;
    QTabBar* TabLang() const;
    QStatusBar* StatusBar() const { return m_wndStatusBar; }

    const ProjectEditor& Editor() const { return m_editor; }
    const VoiceProject& Project() const { return m_editor.m_project; }
    const LanguageMaps& Maps() const { return m_maps; }

    // True while a flash transfer runs.
    bool TransferRunning() const;
    // True while a transfer or a background job (Convert, Prepare Audio
    // Files) runs; the controls that could interfere wait meanwhile.
    bool Busy() const;

    // The system menu's commands: the About box for 16 (whatever its low four
    // bits hold).
    void OnSysCommand(int command);

    // The project file shown in the title; empty for a project never saved.
    const std::string& ProjectFile() const { return m_strProjectFile; }
    // True when the project differs from its file (or was never saved).
    bool IsModified() const;
    QUndoStack* UndoStack() const { return m_undo; }
    // Opens a project file as Import does, without asking first; false when
    // it could not be read (the current project stays).
    bool OpenProjectFile(const std::string& path);
    // Files dropped onto prompt `row` of the grid (-1: elsewhere in the
    // window): WAV files, a folder of prompts, or a project file.
    void OnFilesDropped(int row, const QStringList& paths);

    // The last place used by "...", Import, Export and Read.
    const std::string& LastDir() const { return m_strLastDir; }
    // Where the last chosen prompts or read-back prompts lie.
    const std::string& PackageDir() const { return m_strPackageDir; }
    // The way prompts are played (the default audio output unless replaced).
    void UsePromptPlayer(std::unique_ptr<PromptPlayer> player);
    PromptPanel* Panel() const { return m_promptPanel; }
    QToolButton* PlayButton() const;
    QToolButton* RowPlayButton() const;
    QToolButton* StopButton() const;
    WaveformView* Waveform() const;
    BudgetMeter* Budget() const;
    QLabel* PromptInfo() const;
    QLabel* PromptWarnings() const;
    QLabel* BudgetText() const;

    // True when the last Convert ran to its end.
    bool ConvertOk() const { return m_bConvertOk; }
    // True unless Write is running Convert for itself.
    bool ConvertsToFile() const { return m_bConvertToFile != 0; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Refused while a transfer runs; asks before changes would be dropped.
    void done(int result) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    friend class EditCommand;

    // parlo_dlg.cpp
    void OnInitDialog();
    void CreateControls();
    void RestoreWindowGeometry();
    void SetUpStatusBar();
    void SetUpVersionControls();
    void ConnectRoutes();
    void SetUpKeyboard();
    void OnExit();
    void OnKeyEnter();

    // menus.cpp
    void BuildMenu();
    QAction* AddCommand(QMenu* menu, int id, const char* text);
    QMenu* AddMenu(QMenu* parent, int captionNumber, const char* text);
    void FillRecentMenu();
    void OnOpenRecent(const QString& path);
    void UpdateUndoActions();
    void SyncButtonCommands();

    // relabel.cpp
    void RelabelWindow(bool atStart);
    void RelabelChild(QWidget* child, bool addEntries);
    void RelabelMenu();
    void RelabelTexts();

    // interface_language.cpp
    void FillLanguageMenu();
    void OnChooseInterfaceLanguage(int index, const QString& name);
    void RebuildLanguageMaps();

    // language_selection.cpp
    void AddChosenLanguage();
    void RemoveChosenLanguage();
    void OnDblClickListAll(int row);
    void OnDblClickListChosen(int row);
    void OnSelectListAll(int row);
    void OnSelectListChosen(int row);
    void OnTabChange(int index);
    void ShowLanguagePrompts(const std::string& name);
    void ShowLists();
    void UpdateAddLanguage();
    void ShowEditor();
    void OnNewFile();
    void NewProject();

    // prompt_assignment.cpp
    void ChoosePromptFile();
    void AddPromptFolder();
    void ScanPromptFolder(const std::string& folder, const std::string& language);
    void ShowPromptTexts(int prompt, const std::string& path, const std::string& size,
                         const std::string& state);
    void AssignDroppedFiles(const std::vector<DropPlan::DroppedFile>& files);
    void RefreshPromptFiles(const std::vector<std::string>& files);

    // project_document.cpp
    EditState CurrentEditState() const;
    void RecordEdit(const EditState& before, int mergeId = -1);
    void ApplyEditState(const EditState& state);
    void OnPackVersionEdited(const QString& text);
    void SetPackVersion(const std::string& text);
    void UpdateTitle();
    std::string DocumentName() const;
    bool MaybeSave();
    bool SaveProject();
    bool SaveProjectAs();
    bool SaveProjectTo(const std::string& path);
    void BeginDocument(const std::string& projectFile, bool unsaved);
    void ShowOpeningProblems(const std::string& path, const std::vector<Problem>& promptProblems,
                             const std::vector<Problem>& languageProblems);

    // project_files.cpp
    void OnConvert();
    void OnConvertDone(Outcome<std::vector<std::uint8_t>> image);
    std::function<void(int)> QueuedProgress();
    void SavePackage(std::span<const std::uint8_t> image);
    void ExportConfigFile();
    void ImportConfigFile();
    void ShowLoadedProject(const VoiceProject& project);
    void ExtractFlashImage(std::vector<std::uint8_t> image);
    bool SaveUserFile(const std::string& path, std::span<const std::uint8_t> bytes);
    QString ChooseOutputFile(const QString& filter, const char* suffix, const QString& start,
                             const std::vector<std::filesystem::path>& inputs);
    bool WriteReadBackFiles(OutputBatch& files, const std::string& imageFile);
    void HideProgress();
    void ShowProblem(const Problem& problem);

    // transfers.cpp
    void OnDeviceChange();
    void ScanPorts();
    radio::PortEntry SelectedPort();
    bool PortListed() const;
    void OnRead();
    void OnWrite();
    void WriteConverted();
    void OnBurnBinFile();
    void StartFlashRead();
    void StartFlashWrite(radio::WriteAction action = radio::WriteAction::kWrite);
    void OnTransferMessage(int message, std::optional<radio::ProgressStep> step);
    void ShowTransferProgress(const radio::ProgressStep& step);
    void EndTransfer(int message);
    void EnableTransferControls(bool enable);
    void UpdateRadioControls();
    radio::TransferEngine::MessageCallback TransferCallback();
    void BeginTransfer();

    // prepare_audio.cpp
    void OnPrepareAudioFiles();
    void PrepareFilesInto(const std::vector<std::filesystem::path>& inputs, const std::string& out,
                          const PrepareOptions& options);
    bool AskReplaceFiles(const std::string& folder,
                         const std::vector<std::filesystem::path>& files);
    void ShowPrepareReport(const PrepareReport& report, const std::string& folder);

    // restore_backup.cpp
    void OnRestoreBackup();

    // production_board.cpp
    void OnProductionLine();

    // prompt_view.cpp
    QWidget* CreatePromptPanel();
    void MarkPromptRow(int prompt);
    void ClearPromptRows();
    void ShowSelectedPrompt();
    void UpdateBudget();
    void OnGeneratePrompts();
    QString OfferNewPromptFolder(const std::string& language);
    void SpeakPromptsInto(const std::array<std::string, kPromptCount>& texts,
                          const std::string& language, const std::string& folder, bool replace,
                          const QString& offered);

    void Message(int textNumber, MessageIcon icon);
    void Message(const std::string& text, MessageIcon icon);

    std::unique_ptr<UserPrompts> m_prompts;
    UserSettings m_settings;
    ProjectEditor m_editor;
    QUndoStack* m_undo = nullptr;
    std::string m_strProjectFile;       // the project file the project was opened from or saved to
    bool m_bUnsavedContent = false;     // a read-back not saved to any project file
    std::string m_strShownPackVersion;  // the version text before the edit under way
    std::string m_strPackageDir;        // where a package and read-back prompts go
    std::string m_strLastDir;           // last folder used by "...", Import and Read
    int m_bConvertToFile = 1;           // 0 while Write runs Convert to keep the image in memory
    int m_bImageReady = 0;              // Convert left an image for Write in m_pImage
    bool m_bConvertOk = false;          // the last Convert ran to its end
    LanguageMaps m_maps;
    // The found and missing state texts of every language file, shown in the
    // words of the file in use whichever file a prompt was assigned under.
    std::map<std::string, int> m_stateTextNumbers;
    std::unique_ptr<radio::TransferEngine> m_engine;
    std::vector<std::uint8_t> m_pImage;  // image for Write or Burn, until the engine takes it
    bool m_bTransferRunning = false;
    bool m_bBusyCursor = false;   // the busy cursor is shown while the controls wait
    BackgroundJob m_job;          // Convert or Prepare Audio Files; joined first on destruction
    QWidget* m_client = nullptr;  // the template's area, between menu and status bar

    QLineEdit* m_editPackVer = nullptr;
    RadioBar* m_radioBar = nullptr;
    PromptEditor* m_promptEditor = nullptr;
    LanguagePicker* m_languagePicker = nullptr;
    QLabel* m_staticPackVer = nullptr;
    QMenuBar* m_menuBar = nullptr;
    QMenu* m_menuRecent = nullptr;
    QMenu* m_menuLanguage = nullptr;
    QAction* m_actUndo = nullptr;
    QAction* m_actRedo = nullptr;
    QAction* m_actAbout = nullptr;
    std::map<std::string, QString> m_sayTexts;  // text typed for prompts from text, per language
    PromptPanel* m_promptPanel = nullptr;
    QLabel* m_versionPane = nullptr;
    QStatusBar* m_wndStatusBar = nullptr;
};

}  // namespace parlo
