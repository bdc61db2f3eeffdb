#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

// Starts the program with its own HOME and temporary folder, so that its settings and its
// single-instance segment belong to this test only.
inline QProcessEnvironment isolatedEnvironment(const QString& home, const QString& tmp)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("TMPDIR"), tmp);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    // Nothing of a test may reach a real address.
    env.insert(QStringLiteral("GLIMMET_SITE_BASE"), QStringLiteral("http://127.0.0.1:9"));
    env.insert(QStringLiteral("GLIMMET_VIEWER_BASE"), QStringLiteral("http://127.0.0.1:9"));
    return env;
}

// The same, with the web viewer and our site both served by the test's sample site.
inline QProcessEnvironment siteEnvironment(const QString& home, const QString& tmp, const QString& siteBase)
{
    QProcessEnvironment env = isolatedEnvironment(home, tmp);
    env.insert(QStringLiteral("GLIMMET_VIEWER_BASE"), siteBase);
    env.insert(QStringLiteral("GLIMMET_SITE_BASE"), siteBase);
    return env;
}

inline QString settingsFile(const QString& home)
{
    return home + QStringLiteral("/.config/glimmet.example/Kestro Glimmet.conf");
}
