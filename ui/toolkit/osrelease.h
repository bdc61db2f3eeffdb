#pragma once

#include <QString>

namespace brevane::toolkit {

// The ID field of an os-release file ("debian", "ubuntu", "fedora"...), unquoted and in lower
// case; empty when the file or the field is missing.
QString osReleaseId(const QString& path = QStringLiteral("/etc/os-release"));

} // namespace brevane::toolkit
