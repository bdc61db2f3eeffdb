#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include "testing/sample-site/sample_site.h"

// Starts the program with its own HOME and temporary folder, so that its settings and its
// single-instance socket belong to this test only (`tmp`, a QTemporaryDir, has mode 0700).
inline QProcessEnvironment isolatedEnvironment(const QString& home, const QString& tmp)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("TMPDIR"), tmp);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), tmp);
    env.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
    env.remove(QStringLiteral("DESKTOP_STARTUP_ID"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    // Nothing of a test may reach a real address.
    env.insert(QStringLiteral("GLIMMET_SITE_BASE"), QStringLiteral("http://127.0.0.1:9"));
    env.insert(QStringLiteral("GLIMMET_VIEWER_BASE"), QStringLiteral("http://127.0.0.1:9"));
    return env;
}

// The same, with the web viewer and our site both served by the test's sample site.
inline QProcessEnvironment siteEnvironment(const QString& home, const QString& tmp, const sample_site::SampleSite& site)
{
    QProcessEnvironment env = isolatedEnvironment(home, tmp);
    const QString base = QString::fromStdString(site.base());
    env.insert(QStringLiteral("GLIMMET_VIEWER_BASE"), base);
    env.insert(QStringLiteral("GLIMMET_SITE_BASE"), base);
    return env;
}

#ifdef GLIMMET_SYNC // only the tests that run glimmet-sync are given its path
// Follows `name` into `folder` with glimmet-sync, as an earlier run would have; the exit code
// (-1 when it did not end in time).
inline int followWithSync(const QProcessEnvironment& env, const QString& name, const QString& folder)
{
    QProcess sync;
    sync.setProcessEnvironment(env);
    sync.start(QStringLiteral(GLIMMET_SYNC),
               {QStringLiteral("--quiet"), QStringLiteral("follow"), name, QStringLiteral("--output"), folder});
    return sync.waitForFinished(120000) && sync.exitStatus() == QProcess::NormalExit ? sync.exitCode() : -1;
}
#endif

inline QString settingsFile(const QString& home)
{
    return home + QStringLiteral("/.config/glimmet.example/Kestro Glimmet.conf");
}
