// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window and the holder of the program's state. The project it
// edits and the two language lists live in the Qt-free ProjectEditor; the
// window mirrors them in its widgets and routes every user action to one
// handler. The class is split by concern over several files:
//   parlo_dlg.cpp           construction, layout, start-up population, routing, chrome
//   relabel.cpp             captions, entries and disable flags from the language file
//   language_selection.cpp  ">>", "<<", the lists, the tabs, New File
//   prompt_assignment.cpp   "..." and "Add Files"
//   project_files.cpp       Convert, Export File, Import File, the read-back
//   port_list.cpp           the port selector and its device watch
//   transfers.cpp           Read, Write, Burn .Bin File and their messages
//   prepare_audio.cpp       Prepare Audio Files: any audio made into prompt files

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/background_job.h"
#include "app/dialog_template.h"
#include "app/user_prompts.h"
#include "base/problem.h"
#include "project/language_table.h"
#include "project/project_editor.h"
#include "radio/transfer_engine.h"

class QComboBox;
class QFileSystemWatcher;
class QLabel;
class QLineEdit;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTabBar;

namespace parlo {

class LanguageList;
class PromptGrid;
struct PrepareReport;

class CParloDlg : public QDialog {
public:
    // `prompts` is the way to the user's dialogs; the Qt dialogs when null.
    explicit CParloDlg(std::unique_ptr<UserPrompts> prompts = nullptr, QWidget* parent = nullptr);
    ~CParloDlg() override;

    // The control with the given number, or null.
    QWidget* GetDlgItem(int id) const;
    QMenuBar* MenuBar() const { return m_menuBar; }
    PromptGrid* Grid() const { return m_grid; }
    LanguageList* ListAll() const { return m_listAll; }
    LanguageList* ListChosen() const { return m_listChosen; }
    QTabBar* TabLang() const { return m_tabLang; }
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

    // The last place used by "...", Import, Export and Read.
    const std::string& LastDir() const { return m_strLastDir; }
    // Where the last chosen prompts or read-back prompts lie.
    const std::string& PackageDir() const { return m_strPackageDir; }
    // True when the last Convert ran to its end.
    bool ConvertOk() const { return m_bConvertOk; }
    // True unless Write is running Convert for itself.
    bool ConvertsToFile() const { return m_bConvertToFile != 0; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Refused while a transfer runs.
    void done(int result) override;

private:
    // parlo_dlg.cpp
    void OnInitDialog();
    void CreateControls();
    void SetUpStatusBar();
    void SetUpVersionControls();
    void SetUpGrid();
    void SetUpLanguageList(LanguageList* list);
    void BuildMenu();
    void ConnectRoutes();
    void PlaceBrowseButton();
    void OnExit();

    // relabel.cpp
    void RelabelWindow();
    void RelabelChild(QWidget* child);
    void RelabelMenu();

    // language_selection.cpp
    void AddChosenLanguage();
    void RemoveChosenLanguage();
    void OnClickListAll(int row);
    void OnDblClickListAll(int row);
    void OnClickListChosen(int row);
    void OnDblClickListChosen(int row);
    void OnTabChange(int index);
    void ShowLanguagePrompts(const std::string& name);
    void ShowCurrentTabPrompts();
    void ShowLists();
    void NewProject();

    // prompt_assignment.cpp
    void ChoosePromptFile();
    void AddPromptFolder();
    void ScanPromptFolder(const std::string& folder, const std::string& language);
    void ShowPromptTexts(int prompt, const std::string& path, const std::string& size,
                         const std::string& state);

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
    void HideProgress();
    void ShowProblem(const Problem& problem);

    // port_list.cpp
    void RegisterPortNotification();
    void OnDeviceChange();
    void ScanPorts();
    void OnSelChangePort();
    radio::PortEntry SelectedPort();
    bool PortListed() const;

    // transfers.cpp
    void OnRead();
    void OnWrite();
    void WriteConverted();
    void OnBurnBinFile();
    void StartFlashRead();
    void StartFlashWrite();
    void OnTransferMessage(int message, int wParam);
    void ShowTransferProgress(int message, int wParam);
    void EndTransfer(int message);
    void EnableTransferControls(bool enable);
    void UpdateRadioControls();
    radio::TransferEngine::MessageCallback TransferCallback();
    void BeginTransfer();

    // prepare_audio.cpp
    void OnPrepareAudioFiles();
    void ShowPrepareReport(const PrepareReport& report, const std::string& folder);

    void Message(int textNumber, MessageIcon icon);
    void Message(const std::string& text, MessageIcon icon);

    std::unique_ptr<UserPrompts> m_prompts;
    ProjectEditor m_editor;
    std::string m_strPackageDir;  // where a package and read-back prompts go
    std::string m_strLastDir;     // last folder used by "...", Import and Read
    int m_bConvertToFile = 1;     // 0 while Write runs Convert to keep the image in memory
    int m_bImageReady = 0;        // Convert left an image for Write in m_pImage
    bool m_bConvertOk = false;    // the last Convert ran to its end
    int m_nPortKind = 0;          // port taken over at the last selection change
    int m_nPortNo = 0;
    LanguageMaps m_maps;
    DialogUnits m_units;
    std::unique_ptr<radio::TransferEngine> m_engine;
    std::vector<std::uint8_t> m_pImage;  // image for Write or Burn, until the engine takes it
    bool m_bTransferRunning = false;
    bool m_bBusyCursor = false;  // the busy cursor is shown while the controls wait
    BackgroundJob m_job;         // Convert or Prepare Audio Files; joined first on destruction
    QFileSystemWatcher* m_portWatcher = nullptr;
    QWidget* m_client = nullptr;  // the template's area, between menu and status bar

    QComboBox* m_comboPort = nullptr;
    QLineEdit* m_editPackVer = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_btnBrowse = nullptr;
    PromptGrid* m_grid = nullptr;
    LanguageList* m_listAll = nullptr;
    LanguageList* m_listChosen = nullptr;
    QTabBar* m_tabLang = nullptr;
    QLabel* m_staticPackVer = nullptr;
    QMenuBar* m_menuBar = nullptr;
    QStatusBar* m_wndStatusBar = nullptr;
};

}  // namespace parlo
