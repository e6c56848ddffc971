// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's template: every control with its number, kind and the
// caption it has when the language file gives none. Where the controls stand
// is the business of the widgets that hold them.

#include <QString>
#include <span>

#include "i18n/text_numbers.h"

class QWidget;

namespace parlo {

// Control numbers of the main window. A control with a caption shares its
// number with its caption text.
enum ControlId : int {
    IDC_READ = kCaptionRead,
    IDC_WRITE = kCaptionWrite,
    IDC_CONVERT = kCaptionConvert,
    IDC_EXIT = kCaptionExit,
    IDC_ADD_FILES = kCaptionAddFiles,
    IDC_USB_PORT_LABEL = kCaptionUsbPort,
    IDC_GRID = kControlGrid,
    IDC_PACK_VER = kControlPackVersion,
    IDC_PROGRESS = kControlProgress,
    IDC_PORT = kControlPort,
    IDC_BROWSE = kCaptionBrowse,
    IDC_LIST_ALL = kControlKnownLanguages,
    IDC_LIST_CHOSEN = kControlChosenLanguages,
    IDC_ADD_LANG = kCaptionAddLanguage,
    IDC_REMOVE_LANG = kCaptionRemoveLanguage,
    IDC_PACK_VER_LABEL = kCaptionPackVersion,
    IDC_TAB_LANG = kControlLanguageTabs,
};

// Menu numbers: the menu itself, its drop-downs (each relabelled by its own
// caption number), and the commands.
enum MenuId : int {
    IDR_MENU = kCaptionFirstMenu,
    IDR_MENU_FILE = kCaptionMenuFile,
    IDR_MENU_EDIT = kCaptionMenuEdit,
    IDR_MENU_OPERATE = kCaptionMenuOperate,
    IDR_MENU_SETTINGS = kCaptionMenuSettings,
    IDR_MENU_RECENT = kCaptionRecentFiles,
    IDR_MENU_LANGUAGE = kCaptionLanguageMenu,
    ID_FILE_NEW = kCaptionNewFile,
    ID_FILE_IMPORT = kCaptionImportFile,
    ID_FILE_SAVE = kCaptionSave,
    ID_FILE_EXPORT = kCaptionExportFile,
    ID_FILE_CLOSE = kCaptionClose,
    ID_EDIT_UNDO = kCaptionUndo,
    ID_EDIT_REDO = kCaptionRedo,
    ID_OPERATE_BURN = kCaptionBurnFile,
    ID_OPERATE_PREPARE = kCaptionPrepareAudio,
    ID_OPERATE_RESTORE = kCaptionRestoreMenu,
    ID_OPERATE_STATION = kCaptionStationMenu,
    ID_OPERATE_SAY = kCaptionGeneratePrompts,
};

inline constexpr int IDD_MAIN = kCaptionWindowTitle;  // window title caption
inline constexpr int IDI_PROGRAM = 8437;              // program icon
inline constexpr int IDM_ABOUTBOX = 16;               // "About Parlo..." command

// The kinds of control, named as the language file's relabelling knows them.
enum class ControlKind { Button, Static, Edit, ComboBox, ListView, TabControl, Progress, Grid };

struct TemplateControl {
    int id;
    ControlKind kind;
    const char* text;
};

std::span<const TemplateControl> MainWindowTemplate();

// The window class name the relabelling compares against ("Button",
// "Static", "ComboBox", "ListBox", ...).
const char* ClassNameOf(ControlKind kind);

// The property that carries a control's number on its widget.
inline constexpr const char* kControlIdProperty = "controlId";
inline constexpr const char* kControlClassProperty = "controlClass";

int ControlIdOf(const QWidget* widget);

// The template's entry of control `id`, or null.
const TemplateControl* FindTemplateControl(int id);

// Gives `widget` the number, name and class of template control `id`, and
// the template's caption when it is a button or a label.
void MarkTemplateControl(QWidget* widget, int id);

// A caption as it is read out: without its access key's mark, whether
// written "&Read" or "读取(&R)".
QString WithoutAccessKey(const QString& caption);

// A new widget for template control `id`.
template <class Widget>
Widget* MakeTemplateControl(int id, QWidget* parent) {
    auto* widget = new Widget(parent);
    MarkTemplateControl(widget, id);
    return widget;
}

}  // namespace parlo
