#pragma once

#include <QByteArray>
#include <QString>

#include <filesystem>

namespace brevane::toolkit {

// The one crossing between Qt's text and the core's paths. A path holds the file
// system's bytes (UTF-8 here); std::filesystem::path from wide text would convert
// through the process locale and throw for "Изображения" under LANG=C.
inline std::filesystem::path toPath(const QString& text)
{
    return std::filesystem::path(text.toUtf8().toStdString());
}

inline QString fromPath(const std::filesystem::path& path)
{
    return QString::fromUtf8(path.native());
}

} // namespace brevane::toolkit
