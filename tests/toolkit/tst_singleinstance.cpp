/*
 * Checks how instanceDirectory picks a private per-account folder and how startupTime reads a
 * launch time out of a startup id. Each row of the folder test builds a fresh temporary layout
 * with a runtime folder, a tmp folder and a link target, and seeds the runtime or fallback folder
 * with a chosen mode, owner or link. It then expects the runtime folder, the fallback
 * tmp/app-<uid>, or an empty string. A chosen fallback must also be a real directory with mode
 * 0700. The second test expects the number after the last _TIME, or nothing.
 */
#include "ui/toolkit/singleapplication.h"
#include "ui/toolkit/x11activation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Used both in the expected fallback name and as the last argument to instanceDirectory, so the
// fallback is always tmp/app-<uid>.
const QString key = QStringLiteral("app");

enum class Setup {
    RuntimeOfOurs,
    NoRuntime,
    RuntimeMissing,
    RuntimeOpenToOthers,
    RuntimeIsLink,
    FallbackFromEarlierStart,
    FallbackOfAnotherAccount,
    FallbackIsLink,
    FallbackOpenToOthers,
};

// None means instanceDirectory refuses both places and returns an empty string.
enum class Expect { Runtime, Fallback, None };

// lstat reports a link's own mode rather than its target's. A path that does not exist gives 0,
// which fails both the mode and the S_ISDIR checks.
mode_t modeOf(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode : 0;
}

} // namespace

Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(Expect)

class SingleInstanceTest : public QObject {
    Q_OBJECT
private slots:
    void choosesAPrivateFolder_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<Expect>("expect");
        QTest::newRow("runtime folder of ours") << Setup::RuntimeOfOurs << Expect::Runtime;
        QTest::newRow("no runtime folder set") << Setup::NoRuntime << Expect::Fallback;
        // Unlike NoRuntime, this passes a runtime path that was never created.
        QTest::newRow("runtime folder missing") << Setup::RuntimeMissing << Expect::Fallback;
        QTest::newRow("runtime folder open to others") << Setup::RuntimeOpenToOthers << Expect::Fallback;
        QTest::newRow("runtime folder is a link") << Setup::RuntimeIsLink << Expect::Fallback;
        QTest::newRow("fallback from an earlier start") << Setup::FallbackFromEarlierStart << Expect::Fallback;
        // Another account made it first: using it would let that account answer for us.
        QTest::newRow("fallback of another account") << Setup::FallbackOfAnotherAccount << Expect::None;
        QTest::newRow("fallback is a link") << Setup::FallbackIsLink << Expect::None;
        QTest::newRow("fallback open to others") << Setup::FallbackOpenToOthers << Expect::None;
    }

    void choosesAPrivateFolder()
    {
        QFETCH(Setup, setup);
        QFETCH(Expect, expect);
        QTemporaryDir root; // mode 0700, ours
        QVERIFY(root.isValid());
        const QString runtime = root.filePath(QStringLiteral("runtime"));
        const QString tmp = root.filePath(QStringLiteral("tmp"));
        const QString elsewhere = root.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkdir(tmp) && QDir().mkdir(elsewhere));
        // The link target is itself private, so in the link rows only the link can be the reason
        // for refusing.
        QVERIFY(::chmod(QFile::encodeName(elsewhere).constData(), 0700) == 0);

        // Not const: the FallbackOfAnotherAccount row changes it before the folder is made and the
        // call is made.
        uid_t uid = ::geteuid();
        QString runtimeDir = runtime;
        // For tmp "/r/tmp" and uid 1000 this gives "/r/tmp/app-1000".
        auto fallbackOf = [&](uid_t owner) { return QStringLiteral("%1/%2-%3").arg(tmp, key).arg(owner); };
        // chmod runs after mkdir because the mode given to mkdir is cut down by the umask.
        auto makeFolder = [](const QString& path, mode_t mode) {
            return QDir().mkdir(path) && ::chmod(QFile::encodeName(path).constData(), mode) == 0;
        };
        switch (setup) {
        case Setup::RuntimeOfOurs:
            QVERIFY(makeFolder(runtime, 0700));
            break;
        case Setup::NoRuntime:
            runtimeDir.clear();
            break;
        case Setup::RuntimeMissing:
            break;
        case Setup::RuntimeOpenToOthers:
            QVERIFY(makeFolder(runtime, 0755));
            break;
        case Setup::RuntimeIsLink:
            QVERIFY(QFile::link(elsewhere, runtime));
            break;
        case Setup::FallbackFromEarlierStart:
            QVERIFY(makeFolder(fallbackOf(uid), 0700));
            break;
        case Setup::FallbackOfAnotherAccount:
            // The folder is ours; the person asking is someone else.
            uid = uid + 1;
            // The folder is named for uid+1 but is owned by the account that runs the test, so its
            // owner and the asker differ.
            QVERIFY(makeFolder(fallbackOf(uid), 0700));
            break;
        case Setup::FallbackIsLink:
            QVERIFY(QFile::link(elsewhere, fallbackOf(uid)));
            break;
        case Setup::FallbackOpenToOthers:
            QVERIFY(makeFolder(fallbackOf(uid), 0755));
            break;
        }

        const QString chosen = brevane::toolkit::instanceDirectory(runtimeDir, tmp, uid, key);
        switch (expect) {
        case Expect::Runtime:
            QCOMPARE(chosen, runtime);
            break;
        case Expect::Fallback:
            QCOMPARE(chosen, fallbackOf(uid));
            // Masking with 07777 drops the file-type bits and keeps permissions plus the setuid,
            // setgid and sticky bits.
            QCOMPARE(modeOf(chosen) & 07777, mode_t(0700));
            // In the rows where no fallback existed beforehand, this shows instanceDirectory
            // created the folder itself.
            QVERIFY(S_ISDIR(modeOf(chosen)));
            break;
        case Expect::None:
            QCOMPARE(chosen, QString());
            break;
        }
    }

    void launchTimeFromStartupId_data()
    {
        QTest::addColumn<QString>("startupId");
        QTest::addColumn<qint64>("time"); // -1: none
        QTest::newRow("launcher id") << QStringLiteral("desk-host-1234-0-launcher_TIME3141592") << qint64(3141592);
        // The text after the first _TIME is not a number, yet the row still succeeds because only
        // the last _TIME is read.
        QTest::newRow("the last _TIME counts") << QStringLiteral("my_TIMEline-9_TIME77") << qint64(77);
        QTest::newRow("no time") << QStringLiteral("desk-host-1234-0-launcher") << qint64(-1);
        QTest::newRow("not a number") << QStringLiteral("launcher_TIME12ab") << qint64(-1);
        // A zero time is treated as no time at all.
        QTest::newRow("zero means now") << QStringLiteral("launcher_TIME0") << qint64(-1);
        // 2^32 is one past the largest 32-bit unsigned value, so it is rejected rather than
        // wrapped.
        QTest::newRow("past 32 bits") << QStringLiteral("launcher_TIME4294967296") << qint64(-1);
    }

    void launchTimeFromStartupId()
    {
        QFETCH(QString, startupId);
        QFETCH(qint64, time);
        const auto parsed = brevane::toolkit::startupTime(startupId);
        // No value is mapped to -1 so both outcomes fit in one qint64 column.
        QCOMPARE(parsed ? qint64(*parsed) : qint64(-1), time);
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_singleinstance.moc"
