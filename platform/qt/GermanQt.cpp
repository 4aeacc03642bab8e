/*
 * Puts Qt's own texts into German through a translator the caller owns.
 */
#include "GermanQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

void InstallGermanQt(QTranslator& translator)
{
    // Looks in Qt's own translations folder; a failed load installs nothing.
    if (translator.load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&translator);
}
