#include "app/application_identity.h"
#include "ui/toolkit/singleapplication.h"
#include "process_env.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <cstdlib>

class SingleInstanceTest : public QObject {
    Q_OBJECT
public:
    SingleInstanceTest(ComponentModel::SingleApplication& app, QString tmp) : app(app), tmp(std::move(tmp)) {}

private slots:
    void firstInstanceHasNobodyToTalkTo()
    {
        QVERIFY(!app.isRunning());
        QVERIFY(!app.sendMessage(QStringLiteral("show")));
    }

    void laterStartsSendShowOnceAndWriteNothing()
    {
        QSignalSpy spy(&app, &ComponentModel::SingleApplication::messageAvailable);
        QTemporaryDir home;
        // Two starts before the next poll: the first instance sees one message only.
        for (int i = 0; i < 2; ++i) {
            QProcess second;
            second.setProcessEnvironment(isolatedEnvironment(home.path(), tmp));
            second.start(QStringLiteral(GLIMMET_PROGRAM), {});
            QVERIFY(second.waitForFinished(10000));
            QCOMPARE(second.exitStatus(), QProcess::NormalExit);
            QCOMPARE(second.exitCode(), 0);
        }
        QVERIFY(!QDir(home.path() + QStringLiteral("/.config")).exists());
        QVERIFY(spy.wait(1500));
        // The next poll reads the segment again and must find nothing new.
        QTimer* poll = nullptr;
        for (auto* timer : app.findChildren<QTimer*>())
            if (timer->isActive() && timer->interval() == 1000)
                poll = timer;
        QVERIFY(poll);
        QSignalSpy polled(poll, &QTimer::timeout);
        QVERIFY(polled.wait(5000));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("show"));
    }

    void startAfterKilledFirstInstanceBecomesPrimary()
    {
        // Another temporary folder gives another segment, apart from this process's.
        QTemporaryDir home, otherTmp;
        const auto env = isolatedEnvironment(home.path(), otherTmp.path());
        const QString settings = settingsFile(home.path());

        QProcess first;
        first.setProcessEnvironment(env);
        first.start(QStringLiteral(GLIMMET_PROGRAM), {});
        QVERIFY(first.waitForStarted());
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(settings); }, 10000));
        ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
        QVERIFY(first.waitForFinished(5000));
        QFile::remove(settings);

        QProcess next;
        next.setProcessEnvironment(env);
        next.start(QStringLiteral(GLIMMET_PROGRAM), {});
        QVERIFY(next.waitForStarted());
        QVERIFY2(QTest::qWaitFor([&] { return QFile::exists(settings); }, 10000),
                 "the next start took itself for a second instance");
        QCOMPARE(next.state(), QProcess::Running);
        next.kill();
        next.waitForFinished(5000);
    }

private:
    ComponentModel::SingleApplication& app;
    QString tmp;
};

int main(int argc, char** argv)
{
    // Our own temporary folder keeps this test's segment apart from any other run.
    char pattern[] = "/tmp/glimmet-single-XXXXXX";
    const char* tmp = ::mkdtemp(pattern);
    if (!tmp)
        return 2;
    ::setenv("TMPDIR", tmp, 1);
    ComponentModel::SingleApplication app(argc, argv, App::instanceKey());
    SingleInstanceTest test(app, QString::fromLocal8Bit(tmp));
    const int result = QTest::qExec(&test, argc, argv);
    QDir(QString::fromLocal8Bit(tmp)).removeRecursively();
    return result;
}

#include "tst_single_instance.moc"
