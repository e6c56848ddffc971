// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/user_settings.h"

#include <QSettings>

namespace parlo {
namespace {

// Reads and writes a user's own choices in one INI file. Nothing is cached: getters and setters
// open the store afresh through Store(), and a setter's change is written out at the latest when
// that temporary QSettings is destroyed. Changing the recent list is therefore a read, an edit and
// a write of the whole list. The keys below name what is already stored, so a renamed key loses
// the user's earlier choice.
constexpr const char* kLanguageKey = "interface/language";
constexpr const char* kRecentKey = "recent/projects";
constexpr const char* kGeometryKey = "window/geometry";

// $XDG_CONFIG_HOME/parlo/parlo.ini
QSettings Store() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("parlo"),
                     QStringLiteral("parlo"));
}

QString FolderKey(FileKind kind) {
    switch (kind) {
        case FileKind::Prompts:
            return QStringLiteral("folders/prompts");
        case FileKind::Projects:
            return QStringLiteral("folders/projects");
        case FileKind::Packages:
            return QStringLiteral("folders/packages");
        case FileKind::FlashImages:
            return QStringLiteral("folders/flash-images");
    }
    return {};
}

}  // namespace

QString UserSettings::InterfaceLanguage() const {
    return Store().value(kLanguageKey).toString();
}

void UserSettings::SetInterfaceLanguage(const QString& name) {
    Store().setValue(kLanguageKey, name);
}

int UserSettings::StartLanguageIndex(const CXStringFile& strings) const {
    // The name is stored, not the index, so the choice still finds its file when the order of the
    // language files changes.
    const std::string chosen = InterfaceLanguage().toStdString();
    if (!chosen.empty()) {
        for (const LanguageFileInfo& file : strings.ListLanguageFiles()) {
            if (file.name == chosen) return file.index;
        }
    }
    return strings.ReadLanguageIndex();
}

QStringList UserSettings::RecentFiles() const {
    return Store().value(kRecentKey).toStringList();
}

void UserSettings::AddRecentFile(const QString& path) {
    QStringList files = RecentFiles();
    // Removed first, so that opening a listed project again moves it to the front instead of
    // listing it twice. A ninth path pushes out the oldest.
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > kMaxRecentFiles) files.removeLast();
    Store().setValue(kRecentKey, files);
}

void UserSettings::RemoveRecentFile(const QString& path) {
    QStringList files = RecentFiles();
    files.removeAll(path);
    Store().setValue(kRecentKey, files);
}

QByteArray UserSettings::WindowGeometry() const {
    return Store().value(kGeometryKey).toByteArray();
}

void UserSettings::SetWindowGeometry(const QByteArray& geometry) {
    Store().setValue(kGeometryKey, geometry);
}

QString UserSettings::LastFolder(FileKind kind) const {
    return Store().value(FolderKey(kind)).toString();
}

void UserSettings::SetLastFolder(FileKind kind, const QString& folder) {
    // An empty folder is ignored, which keeps the one remembered before.
    if (!folder.isEmpty()) Store().setValue(FolderKey(kind), folder);
}

}  // namespace parlo
