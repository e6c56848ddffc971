// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace parlo {
namespace {

// Qt's widgets, dialogs and standard buttons are translated in qtbase; the
// other modules Parlo uses show no text of their own.
const char kCatalogue[] = "qtbase";

// The empty name is tested first because QLocale would turn it into the C locale, whose language
// is not English. Regional names such as "en_GB" count as English too.
bool NeedsNone(const QString& locale) {
    return locale.isEmpty() || QLocale(locale).language() == QLocale::English;
}

}  // namespace

QString QtTranslationFile(const QString& locale) {
    if (NeedsNone(locale)) return {};
    QTranslator probe;
    // The search falls back from the full name to the bare language, from qtbase_de_DE to
    // qtbase_de for example, so the path returned is that of the file found.
    if (!probe.load(QLocale(locale), QLatin1String(kCatalogue), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return {};
    return probe.filePath();
}

bool UseQtTranslations(const QString& locale) {
    static QPointer<QTranslator> loaded;
    // Removing the old translator before the checks below means that an empty, English or failing
    // locale leaves no earlier language installed.
    if (loaded) {
        QCoreApplication::removeTranslator(loaded);
        delete loaded;
    }
    if (NeedsNone(locale)) return true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(locale), QLatin1String(kCatalogue), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    loaded = translator;
    return true;
}

}  // namespace parlo
