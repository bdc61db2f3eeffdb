#include "ui/viewmodel/outputpath.h"

#include <QDir>
#include <QStandardPaths>

namespace brevane::viewmodel {

QString outputFolderPath(const QString& chosen)
{
    if (!chosen.isEmpty())
        return QDir::cleanPath(QDir(chosen).absolutePath());
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty())
        pictures = QDir::homePath();
    return QDir::cleanPath(QDir(pictures).filePath(QStringLiteral("Glimmet")));
}

} // namespace brevane::viewmodel
