#include "ui/viewmodel/outputpath.h"

#include "core/common/pictures_folder.h"
#include "ui/toolkit/localpath.h"

#include <QDir>

namespace brevane::viewmodel {

QString outputFolderPath(const QString& chosen)
{
    if (!chosen.isEmpty())
        return QDir::cleanPath(QDir(chosen).absolutePath());
    // The core's answer, not QStandardPaths: glimmet-sync must find the same folder.
    return toolkit::fromPath(common::defaultOutputFolder());
}

} // namespace brevane::viewmodel
