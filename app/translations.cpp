#include "app/translations.h"

#include <QCoreApplication>
#include <QDir>

namespace App {

QString translationDirectory()
{
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("translation"));
}

void Translations::install(QCoreApplication& app, const QString& directory, const QString& localeName)
{
    (void)qt.load(QStringLiteral("qt_") + localeName, directory);
    if (!application.load(QStringLiteral("glimmet_") + localeName.left(2), directory))
        (void)application.load(QStringLiteral("glimmet_en"), directory);
    // The translator installed last is asked first.
    app.installTranslator(&qt);
    app.installTranslator(&application);
}

} // namespace App
