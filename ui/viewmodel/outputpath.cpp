#include "ui/viewmodel/outputpath.h"

#include <QDir>
#include <QStandardPaths>

namespace ViewModel {

namespace {

QString& chosenFolder()
{
    static QString folder;
    return folder;
}

} // namespace

void setOutputFolder(const QString& folder)
{
    chosenFolder() = folder.isEmpty() ? QString() : QDir(folder).absolutePath();
}

QString outputPath()
{
    QString path = chosenFolder();
    if (path.isEmpty()) {
        QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        if (pictures.isEmpty())
            pictures = QDir::homePath();
        path = QDir(pictures).filePath(QStringLiteral("Glimmet"));
    }
    QDir().mkpath(path);
    return QDir(path).absolutePath();
}

} // namespace ViewModel
