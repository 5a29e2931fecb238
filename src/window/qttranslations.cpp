/*
 * Loads Qt's own qtbase translations for a locale and installs them in the application.
 */
#include "window/qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tarvex {

QTranslator *installQtTranslations(const QLocale &locale)
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator))
        return translator;
    // Reached when loading or installing fails, so a null result means nothing was installed.
    delete translator;
    return nullptr;
}

} // namespace tarvex
