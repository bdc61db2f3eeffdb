#include "ui/toolkit/osrelease.h"

#include <QFile>

namespace brevane::toolkit {

QString osReleaseId(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    // The file is a few lines; a size cap keeps a strange file from being read whole.
    while (!file.atEnd() && file.pos() < 64 * 1024) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (!line.startsWith(QLatin1String("ID=")))
            continue;
        QString value = line.mid(3);
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return value.toLower();
    }
    return QString();
}

} // namespace brevane::toolkit
