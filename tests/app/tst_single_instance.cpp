#include "app/application_identity.h"
#include "ui/toolkit/singleapplication.h"
#include "process_env.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Starts the program in `runtime` (its runtime folder and temporary folder) with a home of its own.
void startIn(QProcess& program, const QString& home, const QString& runtime, const QStringList& extra = {})
{
    QProcessEnvironment env = isolatedEnvironment(home, runtime);
    for (const QString& variable : extra)
        env.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(GLIMMET_PROGRAM), {});
}

// Runs a start to its end; its exit code, or -1.
int runIn(const QString& home, const QString& runtime, const QStringList& extra = {})
{
    QProcess program;
    startIn(program, home, runtime, extra);
    if (!program.waitForFinished(20000) || program.exitStatus() != QProcess::NormalExit)
        return -1;
    return program.exitCode();
}

// A first instance in a process of its own: up once it has written its settings.
bool startFirst(QProcess& program, const QString& home, const QString& runtime)
{
    startIn(program, home, runtime);
    return program.waitForStarted() && QTest::qWaitFor([&] { return QFile::exists(settingsFile(home)); }, 20000);
}

} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT
public:
    SingleInstanceTest(brevane::toolkit::SingleApplication& app, QString runtime)
        : app(app), runtime(std::move(runtime))
    {
    }

private slots:
    void firstInstanceListensInTheRuntimeFolder()
    {
        QVERIFY(!app.isRunning());
        QVERIFY(!app.sendMessage(QStringLiteral("show")));
        QVERIFY(QFile::exists(runtime + QLatin1Char('/') + brevane::app::instanceKey()));
    }

    void laterStartBringsTheWindowForward_data()
    {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QString>("token");
        QTest::newRow("Wayland token") << QStringList{QStringLiteral("XDG_ACTIVATION_TOKEN=wl-42")}
                                       << QStringLiteral("wl-42");
        QTest::newRow("X11 startup id") << QStringList{QStringLiteral("DESKTOP_STARTUP_ID=launcher-7_TIME1234")}
                                        << QStringLiteral("launcher-7_TIME1234");
        QTest::newRow("started from a terminal") << QStringList{} << QString();
    }

    void laterStartBringsTheWindowForward()
    {
        QFETCH(QStringList, environment);
        QFETCH(QString, token);
        QMainWindow window;
        window.resize(300, 200);
        window.show();
        QWidget other; // holds the focus while the window is minimized
        other.show();
        window.showMinimized();
        other.activateWindow();
        QTRY_VERIFY(other.isActiveWindow());
        QVERIFY(window.isMinimized());

        QSignalSpy spy(&app, &brevane::toolkit::SingleApplication::messageAvailable);
        auto connection = connect(
            &app, &brevane::toolkit::SingleApplication::messageAvailable, &window,
            [](const QString&, const QString& activationToken) { brevane::toolkit::bringForward(activationToken); });
        QTemporaryDir home;
        QCOMPARE(runIn(home.path(), runtime, environment), 0);
        // A later start writes no settings: it never got as far.
        QVERIFY(!QDir(home.path() + QStringLiteral("/.config")).exists());
        QVERIFY(spy.wait(10000));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("show"));
        QCOMPARE(spy.at(0).at(1).toString(), token);
        QTRY_VERIFY(window.isActiveWindow());
        QVERIFY(window.isVisible());
        QVERIFY(!window.isMinimized());
        // The platform here takes no token; none may be left for programs started later.
        QVERIFY(qEnvironmentVariableIsEmpty("XDG_ACTIVATION_TOKEN"));
        disconnect(connection);
    }

    void killedWindowDoesNotBlockTheNextStart()
    {
        // Another runtime folder than this process's, as another account has: while this
        // process's window runs, that start is a first one too.
        QTemporaryDir home, folder;
        QProcess first;
        QVERIFY2(startFirst(first, home.path(), folder.path()), "a start in another runtime folder was not a first");
        const QString socket = folder.filePath(brevane::app::instanceKey());
        QVERIFY(QFile::exists(socket));
        ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
        QVERIFY(first.waitForFinished(5000));
        QVERIFY(QFile::exists(socket)); // left behind
        QFile::remove(settingsFile(home.path()));

        QProcess next;
        QVERIFY2(startFirst(next, home.path(), folder.path()), "the next start took itself for a later one");
        QCOMPARE(next.state(), QProcess::Running);
        // And the one after it talks to the new window.
        QTemporaryDir otherHome;
        QCOMPARE(runIn(otherHome.path(), folder.path()), 0);
        QCOMPARE(next.state(), QProcess::Running);
        next.kill();
        next.waitForFinished(5000);
    }

    void runningWindowThatDoesNotListenIsReported()
    {
        // A first instance holds the lock but has not listened (it hangs before its event loop).
        QTemporaryDir home, folder;
        const QByteArray lock =
            QFile::encodeName(folder.filePath(brevane::app::instanceKey() + QStringLiteral(".lock")));
        const int fd = ::open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(fd >= 0);
        QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
        QProcess later;
        startIn(later, home.path(), folder.path());
        QVERIFY(later.waitForFinished(30000));
        ::close(fd);
        QCOMPARE(later.exitCode(), 1);
        QVERIFY(later.readAllStandardError().contains("does not answer"));
    }

private:
    brevane::toolkit::SingleApplication& app;
    QString runtime;
};

int main(int argc, char** argv)
{
    // This test's own runtime folder (mkdtemp makes it 0700) keeps its socket apart from any other run.
    char pattern[] = "/tmp/glimmet-single-XXXXXX";
    const char* folder = ::mkdtemp(pattern);
    if (!folder)
        return 2;
    ::setenv("XDG_RUNTIME_DIR", folder, 1);
    ::setenv("TMPDIR", folder, 1);
    ::unsetenv("XDG_ACTIVATION_TOKEN");
    int result = 1;
    {
        brevane::toolkit::SingleInstance instance(brevane::app::instanceKey());
        brevane::toolkit::SingleApplication app(argc, argv, instance);
        SingleInstanceTest test(app, QString::fromLocal8Bit(folder));
        result = QTest::qExec(&test, argc, argv);
    }
    QDir(QString::fromLocal8Bit(folder)).removeRecursively();
    return result;
}

#include "tst_single_instance.moc"
