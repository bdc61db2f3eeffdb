/*
 * Derives the output folder path; when the platform reports no pictures location, the home folder
 * becomes the base instead.
 */
#include "viewmodel/outputpath.h"

#include <QDir>
#include <QStandardPaths>

namespace ViewModel {

QString outputPath()
{
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty())
        pictures = QDir::homePath();
    const QString path = QDir(pictures).filePath(QStringLiteral("Glimmet"));
    QDir().mkpath(path);
    return QDir(path).absolutePath();
}

} // namespace ViewModel
