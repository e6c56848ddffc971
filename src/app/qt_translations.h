// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Qt's own texts (the standard buttons of its dialogs, the file dialog's
// columns and buttons, the context menus of text fields) in the interface
// language. Qt's translations are the system's (Debian's
// qt6-translations-l10n); without them these texts stay English.

#include <QString>

namespace parlo {

// Loads Qt's translation for `locale` (a name like "zh_CN", as the language
// file gives it) in place of the one loaded before; an empty name, or
// English, loads none. False when Qt has no translation for the locale.
bool UseQtTranslations(const QString& locale);

// Where Qt's translation for `locale` would be read from: the file of
// qtbase for it in Qt's translations folder, or empty when there is none.
QString QtTranslationFile(const QString& locale);

}  // namespace parlo
