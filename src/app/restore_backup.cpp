// SPDX-License-Identifier: GPL-3.0-or-later
// Operate > Restore Backup...: the backups every write keeps, offered as a
// list; the one chosen is burned back like a package file, so it is checked
// whole first and what the radio holds now is itself backed up.

#include "app/parlo_dlg.h"
#include "app/window_text.h"
#include "i18n/text_numbers.h"
#include "i18n/xstring_file.h"
#include "radio/backup_store.h"
#include "radio/burn_check.h"

namespace parlo {
namespace {

QString LanguageNames(const radio::BackupInfo& backup, const LanguageMaps& maps) {
    QStringList names;
    for (int id : backup.languageIds) {
        const std::string name = maps.DisplayNameOf(id);
        names << (name.empty() ? QString::number(id) : QString::fromStdString(name));
    }
    return names.join(QStringLiteral(", "));
}

// The radio a backup was taken of, as the journal records it, and whether
// an earlier write had left that radio incomplete.
QString RadioOf(const radio::BackupInfo& backup) {
    if (!backup.recorded) return {};
    QString text = QString::fromStdString(radio::DescribeDevice(backup.radio.device));
    if (backup.takenOfIncomplete)
        text += QStringLiteral(" (") + LangText(kTextBackupOfIncomplete) + ')';
    return text;
}

// Time, model, size, languages and radio of each backup, newest first; one
// without a package says so and cannot be chosen.
TableChoice BackupTable(const std::vector<radio::BackupInfo>& backups, const LanguageMaps& maps) {
    TableChoice choice{
        CaptionText(kCaptionRestoreTitle),
        {LangText(kTextBackupTime), LangText(kTextBackupModel), LangText(kTextColumnSize),
         LangText(kTextBackupLanguages), LangText(kTextBackupRadio)},
        {},
        {}};
    for (const radio::BackupInfo& backup : backups) {
        const QString time = QString::fromStdString(radio::BackupTimeText(backup.time));
        const QString model = QString::fromStdString(backup.model);
        if (backup.holdsPackage) {
            choice.rows.append({time, model, QString::number(backup.packageSize),
                                LanguageNames(backup, maps), RadioOf(backup)});
        } else {
            choice.rows.append(
                {time, model, QString(), LangText(kTextBackupNoPackage), RadioOf(backup)});
        }
        choice.selectable.append(backup.holdsPackage);
    }
    return choice;
}

}  // namespace

void CParloDlg::OnRestoreBackup() {
    if (Busy()) return;
    const std::filesystem::path dir = radio::DefaultBackupDir();
    const std::vector<radio::BackupInfo> backups =
        radio::ListBackups(dir, radio::ReadJournal(radio::DefaultJournalFile()));
    if (backups.empty()) {
        Problem none = Problem::Text(kTextNoBackups, dir.string());
        none.errorIcon = false;
        return ShowProblem(none);
    }
    const int row = m_prompts->ChooseTableRow(this, BackupTable(backups, m_maps));
    if (row < 0 || row >= static_cast<int>(backups.size())) return;
    Outcome<std::vector<std::uint8_t>> image = radio::LoadBurnFile(backups[row].file);
    if (!image) return ShowProblem(image.problem());
    m_pImage = std::move(*image);
    StartFlashWrite(radio::WriteAction::kRestore);
}

}  // namespace parlo
