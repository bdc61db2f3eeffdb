/*
 * Answers the Platform queries from build-time macros, except the distribution checks, which
 * compare the os-release ID read by distribution.
 */
#include "ui/toolkit/platform.h"

#include "ui/toolkit/osrelease.h"

#include <QtGlobal>

namespace brevane::toolkit {

namespace {

const QString& distribution()
{
    // A function-local static, so the file is read once per process, at the first distribution
    // check, and its initialisation is safe across threads.
    static const QString id = osReleaseId();
    return id;
}

} // namespace

Platform::Platform(QObject* parent) : QObject(parent) {}

bool Platform::isWindows() const
{
#ifdef Q_OS_WIN
    return true;
#else
    return false;
#endif
}

bool Platform::isMac() const
{
#ifdef Q_OS_MACOS
    return true;
#else
    return false;
#endif
}

bool Platform::isLinux() const
{
#ifdef Q_OS_LINUX
    return true;
#else
    return false;
#endif
}

bool Platform::isUbuntu() const
{
    // isLinux comes first, so builds for other systems never read the file.
    return isLinux() && distribution() == QLatin1String("ubuntu");
}

bool Platform::isDebian() const
{
    return isLinux() && distribution() == QLatin1String("debian");
}

bool Platform::isFedora() const
{
    return isLinux() && distribution() == QLatin1String("fedora");
}

Platform::Architecture Platform::architecture() const
{
#if defined(Q_PROCESSOR_X86_64)
    return x64;
#elif defined(Q_PROCESSOR_X86_32)
    return x86;
#else
    return UnknownArchitecture;
#endif
}

QString Platform::os() const
{
    if (isWindows())
        return QStringLiteral("windows");
    if (isMac())
        return QStringLiteral("mac");
    if (isLinux())
        return QStringLiteral("linux");
    return QStringLiteral("unknown");
}

QString Platform::platform() const
{
    // This is the pointer size of the build, not of the machine: a 32-bit build running on 64-bit
    // Linux gives "linux-32".
    return os() + (QT_POINTER_SIZE == 8 ? QStringLiteral("-64") : QStringLiteral("-32"));
}

} // namespace brevane::toolkit
