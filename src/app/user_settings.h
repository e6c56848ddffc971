// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a user chooses for themselves and finds again at the next start: the
// interface language, the project files opened last, and the folder last
// used for each kind of file. Kept per user in the user's configuration
// folder (QSettings); the shipped Settings.ini stays the default for
// everyone and is never written.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "i18n/xstring_file.h"

namespace parlo {

enum class FileKind { Prompts, Projects, Packages, FlashImages };

class UserSettings {
public:
    static constexpr int kMaxRecentFiles = 8;

    // The language file the user chose from the menu, by its own name
    // ("Language" key); empty when none was chosen.
    QString InterfaceLanguage() const;
    void SetInterfaceLanguage(const QString& name);

    // The language index to start with: the one of the file the user chose,
    // when it is still installed, else the one Settings.ini gives.
    int StartLanguageIndex(const CXStringFile& strings) const;

    // Most recent first.
    QStringList RecentFiles() const;
    void AddRecentFile(const QString& path);
    void RemoveRecentFile(const QString& path);

    // The main window's size and place when it was closed last (as
    // QWidget::saveGeometry gives them); empty the first time.
    QByteArray WindowGeometry() const;
    void SetWindowGeometry(const QByteArray& geometry);

    // Empty when none was used yet.
    QString LastFolder(FileKind kind) const;
    void SetLastFolder(FileKind kind, const QString& folder);
};

}  // namespace parlo
