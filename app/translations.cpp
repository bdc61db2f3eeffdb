#include "app/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>

namespace brevane::app {

QString translationDirectory()
{
    return QDir::cleanPath(
        QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../share/glimmet/translations")));
}

QString qtTranslationDirectory()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

void Translations::install(QCoreApplication& app, const QString& directory, const QString& qtDirectory,
                           const QString& localeName)
{
    // A qt_ file of our own, when one is shipped, goes before Qt's.
    if (!qt_.load(QStringLiteral("qt_") + localeName, directory))
        (void)qt_.load(QStringLiteral("qt_") + localeName, qtDirectory);
    if (!application_.load(QStringLiteral("glimmet_") + localeName.left(2), directory))
        (void)application_.load(QStringLiteral("glimmet_en"), directory);
    // The translator installed last is asked first.
    app.installTranslator(&qt_);
    app.installTranslator(&application_);
}

} // namespace brevane::app
