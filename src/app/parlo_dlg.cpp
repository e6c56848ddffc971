// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/parlo_dlg.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoStack>
#include <QVBoxLayout>
#include <filesystem>

#include "app/about_dlg.h"
#include "app/language_list.h"
#include "app/language_picker.h"
#include "app/parlo_application.h"
#include "app/prompt_editor.h"
#include "app/prompt_grid.h"
#include "app/prompt_panel.h"
#include "app/radio_bar.h"
#include "i18n/xstring_file.h"
#include "radio/port_scan.h"

namespace parlo {
namespace {

constexpr const char* kProgramVersion = PARLO_PROGRAM_VERSION;
// Room left for the window's frame and a panel when the natural size is
// bounded by the screen.
constexpr QSize kFrameAllowance(16, 48);

}  // namespace

CParloDlg::CParloDlg(std::unique_ptr<UserPrompts> prompts, QWidget* parent)
    : QDialog(parent),
      m_prompts(prompts ? std::move(prompts) : MakeQtUserPrompts()),
      m_engine(std::make_unique<radio::TransferEngine>()) {
    m_undo = new QUndoStack(this);
    setAcceptDrops(true);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    CreateControls();
    OnInitDialog();
    RestoreWindowGeometry();
    ParloApplication::SetUnexpectedHandler(
        [this](const Problem& problem) { ShowProblem(problem); });
}

CParloDlg::~CParloDlg() {
    ParloApplication::SetUnexpectedHandler({});
    if (m_bBusyCursor) QApplication::restoreOverrideCursor();
    // The children outlive this part of the window: the undo stack clears
    // itself and the grid drops its cells as they go, and what they signal
    // then must not reach handlers of a window that is no more.
    m_undo->disconnect(this);
    m_languagePicker->disconnect(this);
    m_promptEditor->disconnect(this);
    m_promptPanel->disconnect(this);
}

QWidget* CParloDlg::GetDlgItem(int id) const {
    for (QWidget* w : findChildren<QWidget*>()) {
        if (ControlIdOf(w) == id) return w;
    }
    return nullptr;
}

// Every control of the template, arranged as the template has them: the
// language lists with ">>" and "<<" between them, the tabs and the grid, the
// progress bar and the radio's row, then the prompt panel. The grid and the
// waveform take what room the window has beyond its natural size.
void CParloDlg::CreateControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_menuBar = new QMenuBar(this);
    layout->setMenuBar(m_menuBar);
    m_client = new QWidget(this);
    layout->addWidget(m_client, 1);
    m_wndStatusBar = new QStatusBar(this);
    layout->addWidget(m_wndStatusBar);

    auto* client = new QVBoxLayout(m_client);
    m_languagePicker = new LanguagePicker(m_client);
    m_staticPackVer = MakeTemplateControl<QLabel>(IDC_PACK_VER_LABEL, m_client);
    m_editPackVer = MakeTemplateControl<QLineEdit>(IDC_PACK_VER, m_client);
    m_staticPackVer->setBuddy(m_editPackVer);
    m_languagePicker->AddBelowButtons(m_staticPackVer);
    m_languagePicker->AddBelowButtons(m_editPackVer);
    client->addWidget(m_languagePicker);
    m_promptEditor = new PromptEditor(m_client);
    client->addWidget(m_promptEditor, 3);
    m_radioBar = new RadioBar(m_client);
    client->addWidget(m_radioBar);
    client->addWidget(CreatePromptPanel(), 1);
}

// Where the user left the window last time; else its natural size, as far
// as the screen allows.
void CParloDlg::RestoreWindowGeometry() {
    if (restoreGeometry(m_settings.WindowGeometry())) return;
    QSize size = sizeHint();
    if (const QScreen* shown = screen())
        size = size.boundedTo(shown->availableGeometry().size() - kFrameAllowance);
    resize(size.expandedTo(minimumSizeHint()));
}

void CParloDlg::OnInitDialog() {
    setWindowIcon(MakeProgramIcon());
    SetUpStatusBar();
    SetUpVersionControls();
    RebuildLanguageMaps();
    SetPackVersion(kDefaultPackVersion);
    m_editor.ResetLists(m_maps.m_strLangNames);
    ShowLists();
    RelabelWindow(true);
    BuildMenu();
    RelabelTexts();
    ConnectRoutes();
    UpdateTitle();
    m_radioBar->WatchDevices(radio::DeviceDir());
    ScanPorts();
    SetUpKeyboard();
}

// Tab goes through the controls as they stand, top to bottom and left to
// right, and the window opens on the known languages. The focus is drawn
// from the start, not only once Tab has been pressed.
void CParloDlg::SetUpKeyboard() {
    const std::vector<QWidget*> order = {GetDlgItem(IDC_LIST_ALL),
                                         GetDlgItem(IDC_ADD_LANG),
                                         GetDlgItem(IDC_REMOVE_LANG),
                                         m_editPackVer,
                                         GetDlgItem(IDC_LIST_CHOSEN),
                                         GetDlgItem(IDC_TAB_LANG),
                                         GetDlgItem(IDC_ADD_FILES),
                                         GetDlgItem(IDC_GRID),
                                         GetDlgItem(IDC_BROWSE),
                                         GetDlgItem(IDC_PORT),
                                         GetDlgItem(IDC_READ),
                                         GetDlgItem(IDC_CONVERT),
                                         GetDlgItem(IDC_WRITE),
                                         GetDlgItem(IDC_EXIT),
                                         PlayButton(),
                                         StopButton()};
    for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    setAttribute(Qt::WA_KeyboardFocusChange);
    ListAll()->setFocus(Qt::OtherFocusReason);
    SyncButtonCommands();
}

// "Version" on the left, the program's version at the right end.
void CParloDlg::SetUpStatusBar() {
    m_versionPane = new QLabel;
    auto* pane1 = new QLabel(QString::fromLatin1(kProgramVersion));
    m_wndStatusBar->addWidget(m_versionPane, 1);
    m_wndStatusBar->addPermanentWidget(pane1);
}

// The voice-pack version box shows only where "voicepack.bin" lies beside
// the program; Convert reads the box either way.
void CParloDlg::SetUpVersionControls() {
    std::error_code ec;
    const bool present =
        std::filesystem::exists(TheStringFile().ProgramDir() / "voicepack.bin", ec);
    m_editPackVer->setVisible(present);
    m_staticPackVer->setVisible(present);
}

// The routing table: one handler per event, in the order the window looks
// events up. A number with no control or menu command behind it is a fault
// of the program, which stops at once instead of leaving a dead control.
void CParloDlg::ConnectRoutes() {
    const auto command = [this](int id, auto handler) {
        QAction* action = m_menuBar->findChild<QAction*>(QString::number(id));
        if (action == nullptr) qFatal("ConnectRoutes: no menu command with number %d", id);
        connect(action, &QAction::triggered, this, handler);
    };
    LanguagePicker* picker = m_languagePicker;
    connect(m_promptEditor, &PromptEditor::BrowseClicked, this, &CParloDlg::ChoosePromptFile);
    connect(m_radioBar, &RadioBar::ConvertClicked, this, &CParloDlg::OnConvert);
    connect(m_radioBar, &RadioBar::ReadClicked, this, &CParloDlg::OnRead);
    connect(m_promptEditor, &PromptEditor::AddFilesClicked, this, &CParloDlg::AddPromptFolder);
    command(ID_FILE_EXPORT, &CParloDlg::ExportConfigFile);
    command(ID_FILE_IMPORT, &CParloDlg::ImportConfigFile);
    command(ID_FILE_SAVE, [this] { SaveProject(); });
    command(ID_FILE_CLOSE, &CParloDlg::OnExit);
    connect(m_radioBar, &RadioBar::WriteClicked, this, &CParloDlg::OnWrite);
    command(ID_FILE_NEW, &CParloDlg::OnNewFile);
    connect(picker, &LanguagePicker::AddClicked, this, &CParloDlg::AddChosenLanguage);
    connect(picker, &LanguagePicker::KnownRowSelected, this, &CParloDlg::OnSelectListAll);
    connect(picker, &LanguagePicker::RemoveClicked, this, &CParloDlg::RemoveChosenLanguage);
    connect(picker, &LanguagePicker::ChosenRowSelected, this, &CParloDlg::OnSelectListChosen);
    connect(picker, &LanguagePicker::ChosenRowActivated, this, &CParloDlg::OnDblClickListChosen);
    connect(m_radioBar, &RadioBar::ExitClicked, this, &CParloDlg::OnExit);
    connect(m_promptEditor, &PromptEditor::TabChanged, this, &CParloDlg::OnTabChange);
    connect(m_promptEditor, &PromptEditor::CurrentPromptChanged, this,
            &CParloDlg::ShowSelectedPrompt);
    connect(m_radioBar, &RadioBar::DevicesChanged, this, &CParloDlg::OnDeviceChange);
    connect(m_radioBar, &RadioBar::PortChosen, this, &CParloDlg::UpdateRadioControls);
    command(ID_OPERATE_BURN, &CParloDlg::OnBurnBinFile);
    command(ID_OPERATE_PREPARE, &CParloDlg::OnPrepareAudioFiles);
    command(ID_OPERATE_RESTORE, &CParloDlg::OnRestoreBackup);
    command(ID_OPERATE_STATION, &CParloDlg::OnProductionLine);
    command(ID_OPERATE_SAY, &CParloDlg::OnGeneratePrompts);
    connect(picker, &LanguagePicker::KnownRowActivated, this, &CParloDlg::OnDblClickListAll);
    command(ID_EDIT_UNDO, [this] {
        if (!Busy()) m_undo->undo();
    });
    command(ID_EDIT_REDO, [this] {
        if (!Busy()) m_undo->redo();
    });
    connect(m_undo, &QUndoStack::indexChanged, this, [this] {
        UpdateUndoActions();
        UpdateTitle();
    });
    connect(m_editPackVer, &QLineEdit::textEdited, this, &CParloDlg::OnPackVersionEdited);
    connect(m_promptEditor, &PromptEditor::FilesDropped, this, &CParloDlg::OnFilesDropped);
}

LanguageList* CParloDlg::ListAll() const {
    return m_languagePicker->ListAll();
}
LanguageList* CParloDlg::ListChosen() const {
    return m_languagePicker->ListChosen();
}
PromptGrid* CParloDlg::Grid() const {
    return m_promptEditor->Grid();
}
QTabBar* CParloDlg::TabLang() const {
    return m_promptEditor->Tabs();
}
QToolButton* CParloDlg::RowPlayButton() const {
    return m_promptEditor->RowPlayButton();
}
QToolButton* CParloDlg::PlayButton() const {
    return m_promptPanel->PlayButton();
}
QToolButton* CParloDlg::StopButton() const {
    return m_promptPanel->StopButton();
}
WaveformView* CParloDlg::Waveform() const {
    return m_promptPanel->Waveform();
}
BudgetMeter* CParloDlg::Budget() const {
    return m_promptPanel->Budget();
}
QLabel* CParloDlg::PromptInfo() const {
    return m_promptPanel->PromptInfo();
}
QLabel* CParloDlg::PromptWarnings() const {
    return m_promptPanel->PromptWarnings();
}
QLabel* CParloDlg::BudgetText() const {
    return m_promptPanel->BudgetText();
}

void CParloDlg::OnSysCommand(int command) {
    if ((command & 0xFFF0) == IDM_ABOUTBOX) m_prompts->ShowAbout(this);
}

void CParloDlg::OnExit() {
    reject();
}

// Enter and Escape never close the window: Escape does nothing, Enter
// presses the focused button or moves the highlighted known language with
// ">>".
void CParloDlg::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    if (enter && event->modifiers() == Qt::NoModifier) {
        event->accept();
        OnKeyEnter();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The row acted on is the one the focused list marks.
void CParloDlg::OnKeyEnter() {
    QWidget* focus = focusWidget();
    if (auto* button = qobject_cast<QPushButton*>(focus)) {
        if (button->isEnabled()) button->click();
    } else if (focus == ListAll() && !Busy() && GetDisableFlag(IDC_ADD_LANG) == 0) {
        if (QTreeWidgetItem* current = ListAll()->currentItem(); current && !current->isSelected())
            m_languagePicker->SelectKnownRow(ListAll()->indexOfTopLevelItem(current));
        AddChosenLanguage();
    }
}

void CParloDlg::Message(int textNumber, MessageIcon icon) {
    Message(GetLangString(textNumber), icon);
}

void CParloDlg::Message(const std::string& text, MessageIcon icon) {
    m_prompts->ShowMessage(this, QString::fromStdString(text), icon);
}

}  // namespace parlo
