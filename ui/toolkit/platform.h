#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

namespace brevane::toolkit {

// What the program was built for. The operating system and architecture are fixed at build
// time; the distribution checks read /etc/os-release once per process.
class Platform : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    enum Architecture { UnknownArchitecture = 0, x86 = 1, x64 = 2 };
    Q_ENUM(Architecture)

    explicit Platform(QObject* parent = nullptr);

    Q_INVOKABLE bool isWindows() const;
    Q_INVOKABLE bool isMac() const;
    Q_INVOKABLE bool isLinux() const;
    Q_INVOKABLE bool isUbuntu() const;
    Q_INVOKABLE bool isDebian() const;
    Q_INVOKABLE bool isFedora() const;
    Q_INVOKABLE brevane::toolkit::Platform::Architecture architecture() const;
    Q_INVOKABLE QString os() const;
    // os() followed by "-32" or "-64"; names the update entry of the feeds.
    Q_INVOKABLE QString platform() const;
};

} // namespace brevane::toolkit
