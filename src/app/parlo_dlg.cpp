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
#include <QStatusBar>
#include <QTabBar>
#include <QTreeWidget>
#include <QUndoStack>
#include <QVBoxLayout>
#include <filesystem>

#include "app/about_dlg.h"
#include "app/language_list.h"
#include "app/parlo_application.h"
#include "app/prompt_grid.h"
#include "i18n/xstring_file.h"

namespace parlo {
namespace {

constexpr const char* kProgramVersion = PARLO_PROGRAM_VERSION;
constexpr int kGridLineWidth = 1;
constexpr int kBrowseButtonWidth = 22;
const QColor kListBackground(247, 247, 255);
const QColor kListText(0, 0, 255);

QWidget* MakeControl(const TemplateControl& c, QWidget* parent) {
    switch (c.kind) {
        case ControlKind::Button:
            return new QPushButton(QString::fromUtf8(c.text), parent);
        case ControlKind::Static:
            return new QLabel(QString::fromUtf8(c.text), parent);
        case ControlKind::Edit:
            return new QLineEdit(parent);
        case ControlKind::ComboBox:
            return new QComboBox(parent);
        case ControlKind::ListView:
            return new LanguageList(parent);
        case ControlKind::TabControl:
            return new QTabBar(parent);
        case ControlKind::Progress:
            return new QProgressBar(parent);
        case ControlKind::Grid:
            return new PromptGrid(parent);
    }
    return nullptr;
}

}  // namespace

CParloDlg::CParloDlg(std::unique_ptr<UserPrompts> prompts, QWidget* parent)
    : QDialog(parent),
      m_prompts(prompts ? std::move(prompts) : MakeQtUserPrompts()),
      m_units(DialogFont()),
      m_engine(std::make_unique<radio::TransferEngine>()) {
    m_undo = new QUndoStack(this);
    setAcceptDrops(true);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(DialogFont());
    CreateControls();
    OnInitDialog();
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
    m_grid->disconnect(this);
}

QWidget* CParloDlg::GetDlgItem(int id) const {
    for (QWidget* w : m_client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (ControlIdOf(w) == id) return w;
    }
    return nullptr;
}

// Every control of the template at its place; the window's size follows
// from the client area plus menu and status bar and cannot be changed.
void CParloDlg::CreateControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_menuBar = new QMenuBar(this);
    layout->setMenuBar(m_menuBar);
    m_client = new QWidget(this);
    m_client->setFixedSize(m_units.X(kMainTemplateSize.width()),
                           m_units.Y(kMainTemplateSize.height()));
    layout->addWidget(m_client);
    layout->addWidget(CreatePromptPanel());
    m_wndStatusBar = new QStatusBar(this);
    m_wndStatusBar->setSizeGripEnabled(false);
    layout->addWidget(m_wndStatusBar);

    for (const TemplateControl& c : MainWindowTemplate()) {
        QWidget* w = MakeControl(c, m_client);
        w->setObjectName(QString::number(c.id));
        w->setProperty(kControlIdProperty, c.id);
        w->setProperty(kControlClassProperty, QString::fromLatin1(ClassNameOf(c.kind)));
        w->setGeometry(m_units.ToPixels(c.rect));
    }
    m_comboPort = static_cast<QComboBox*>(GetDlgItem(IDC_PORT));
    m_editPackVer = static_cast<QLineEdit*>(GetDlgItem(IDC_PACK_VER));
    m_progress = static_cast<QProgressBar*>(GetDlgItem(IDC_PROGRESS));
    m_btnBrowse = static_cast<QPushButton*>(GetDlgItem(IDC_BROWSE));
    m_grid = static_cast<PromptGrid*>(GetDlgItem(IDC_GRID));
    m_listAll = static_cast<LanguageList*>(GetDlgItem(IDC_LIST_ALL));
    m_listChosen = static_cast<LanguageList*>(GetDlgItem(IDC_LIST_CHOSEN));
    m_tabLang = static_cast<QTabBar*>(GetDlgItem(IDC_TAB_LANG));
    m_staticPackVer = static_cast<QLabel*>(GetDlgItem(IDC_PACK_VER_LABEL));
    m_btnBrowse->raise();  // it sits on the grid
}

void CParloDlg::OnInitDialog() {
    setWindowIcon(MakeProgramIcon());
    m_progress->hide();
    m_tabLang->hide();
    m_tabLang->setExpanding(false);
    m_tabLang->setDrawBase(false);
    SetUpStatusBar();
    SetUpVersionControls();
    SetUpGrid();
    RebuildLanguageMaps();
    SetPackVersion(kDefaultPackVersion);
    SetUpLanguageList(m_listAll);
    SetUpLanguageList(m_listChosen);
    m_listAll->setSortingEnabled(false);  // the model keeps the table's order
    m_editor.ResetLists(m_maps.m_strLangNames);
    ShowLists();
    RelabelWindow(true);
    BuildMenu();
    RelabelTexts();
    ConnectRoutes();
    UpdateTitle();
    RegisterPortNotification();
    ScanPorts();
}

void CParloDlg::SetUpStatusBar() {
    m_versionPane = new QLabel;
    auto* pane1 = new QLabel(QString::fromLatin1(kProgramVersion));
    m_versionPane->setFixedWidth(m_client->width() - 100);
    m_wndStatusBar->addWidget(m_versionPane);
    m_wndStatusBar->addWidget(pane1, 1);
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

void CParloDlg::SetUpGrid() {
    const GridGeometry geometry =
        ComputeGridGeometry(m_grid->width(), m_grid->height(), m_grid->logicalDpiX(),
                            m_grid->logicalDpiY(), kGridLineWidth);
    m_grid->ApplyGeometry(geometry);
    for (int row = 1; row < kGridRows; ++row) m_grid->SetTextMatrix(row, 0, QString::number(row));
    connect(m_grid, &PromptGrid::RowColChange, this, &CParloDlg::PlaceBrowseButton);
    connect(m_grid, &PromptGrid::RowColChange, this, &CParloDlg::ShowSelectedPrompt);
    m_grid->installEventFilter(this);
    m_grid->SetCurrentCell(16, 3);
}

void CParloDlg::SetUpLanguageList(LanguageList* list) {
    list->setColumnCount(2);
    list->setColumnWidth(0, 50);
    list->setColumnWidth(1, 105);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->header()->setSectionsMovable(false);
    list->header()->setStretchLastSection(true);
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, kListBackground);
    palette.setColor(QPalette::Text, kListText);
    list->setPalette(palette);
}

// The routing table: one handler per event, in the order the window looks
// events up. A number with no control or menu command behind it is a fault
// of the program, which stops at once instead of leaving a dead control.
void CParloDlg::ConnectRoutes() {
    const auto click = [this](int id, void (CParloDlg::*handler)()) {
        auto* button = qobject_cast<QPushButton*>(GetDlgItem(id));
        if (button == nullptr) qFatal("ConnectRoutes: no button with control number %d", id);
        connect(button, &QPushButton::clicked, this, handler);
    };
    const auto command = [this](int id, auto handler) {
        QAction* action = m_menuBar->findChild<QAction*>(QString::number(id));
        if (action == nullptr) qFatal("ConnectRoutes: no menu command with number %d", id);
        connect(action, &QAction::triggered, this, handler);
    };
    LanguageList* listAll = m_listAll;
    LanguageList* listChosen = m_listChosen;
    click(IDC_BROWSE, &CParloDlg::ChoosePromptFile);
    click(IDC_CONVERT, &CParloDlg::OnConvert);
    click(IDC_READ, &CParloDlg::OnRead);
    click(IDC_ADD_FILES, &CParloDlg::AddPromptFolder);
    command(ID_FILE_EXPORT, &CParloDlg::ExportConfigFile);
    command(ID_FILE_IMPORT, &CParloDlg::ImportConfigFile);
    command(ID_FILE_SAVE, [this] { SaveProject(); });
    command(ID_FILE_CLOSE, &CParloDlg::OnExit);
    connect(m_comboPort, &QComboBox::currentIndexChanged, this, &CParloDlg::OnSelChangePort);
    click(IDC_WRITE, &CParloDlg::OnWrite);
    command(ID_FILE_NEW, &CParloDlg::OnNewFile);
    click(IDC_ADD_LANG, &CParloDlg::AddChosenLanguage);
    connect(listAll, &LanguageList::RowClicked, this, &CParloDlg::OnClickListAll);
    connect(listAll, &LanguageList::RowSelected, this, &CParloDlg::OnSelectListAll);
    click(IDC_REMOVE_LANG, &CParloDlg::RemoveChosenLanguage);
    connect(listChosen, &LanguageList::RowClicked, this, &CParloDlg::OnClickListChosen);
    connect(listChosen, &LanguageList::RowSelected, this, &CParloDlg::OnSelectListChosen);
    connect(listChosen, &LanguageList::RowDoubleClicked, this, &CParloDlg::OnDblClickListChosen);
    click(IDC_EXIT, &CParloDlg::OnExit);
    connect(m_tabLang, &QTabBar::currentChanged, this, &CParloDlg::OnTabChange);
    // Device arrivals and removals come from the port watch (port_list.cpp).
    command(ID_OPERATE_BURN, &CParloDlg::OnBurnBinFile);
    command(ID_OPERATE_PREPARE, &CParloDlg::OnPrepareAudioFiles);
    command(ID_OPERATE_RESTORE, &CParloDlg::OnRestoreBackup);
    command(ID_OPERATE_SAY, &CParloDlg::OnGeneratePrompts);
    connect(listAll, &LanguageList::RowDoubleClicked, this, &CParloDlg::OnDblClickListAll);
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
    connect(m_grid, &PromptGrid::FilesDropped, this, &CParloDlg::OnFilesDropped);
}

void CParloDlg::OnSysCommand(int command) {
    if ((command & 0xFFF0) == IDM_ABOUTBOX) m_prompts->ShowAbout(this);
}

void CParloDlg::OnExit() {
    reject();
}

// The "..." button sits at the right end of the file column in the current
// row, so it is always beside the path it changes.
void CParloDlg::PlaceBrowseButton() {
    const int row = m_grid->Row() < 1 ? 1 : m_grid->Row();
    const QRect cell = m_grid->visualRect(m_grid->model()->index(row, 1));
    const QPoint topRight = m_grid->viewport()->mapTo(m_client, cell.topRight());
    m_btnBrowse->setGeometry(topRight.x() - kBrowseButtonWidth + 1, topRight.y(),
                             kBrowseButtonWidth, cell.height());
    m_btnBrowse->show();
    m_btnBrowse->raise();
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

void CParloDlg::OnKeyEnter() {
    QWidget* focus = focusWidget();
    if (auto* button = qobject_cast<QPushButton*>(focus)) {
        if (button->isEnabled()) button->click();
    } else if (focus == m_listAll && GetDlgItem(IDC_ADD_LANG)->isEnabled()) {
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
