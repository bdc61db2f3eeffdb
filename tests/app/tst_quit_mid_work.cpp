// Quitting while five loads and their downloads run: the program ends at once, cleanly, and
// the store knows every picture that reached its final name.
#include "process_env.h"
#include "testing/sample-site/sample_site.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#if defined(__SANITIZE_ADDRESS__)
// A sanitizer build checks for reports; its slow unwinding and leak scan make the time
// meaningless, so only a hang counts there.
constexpr qint64 quitLimitMs = 20000;
#else
constexpr qint64 quitLimitMs = 2000;
#endif

class QuitMidWorkTest : public QObject {
    Q_OBJECT
private slots:
    void quitsWithinTwoSecondsKeepingFinishedDownloads()
    {
        const QStringList names = {"ann", "bob", "cy", "dee", "eve"};
        sample_site::Options options;
        for (const auto& name : names)
            options.users.emplace_back(name.toStdString(), 2);
        options.pageSize = 12;
        options.latencyMs = 5;
        sample_site::SampleSite site(options);
        site.start();

        QTemporaryDir home, tmp;
        const QString folder = home.filePath(QStringLiteral("Pictures/Glimmet"));
        QProcessEnvironment env = siteEnvironment(home.path(), tmp.path(), site);
        // In a sanitizer build: Qt's own scene graph leaks are not ours to report.
        env.insert(QStringLiteral("LSAN_OPTIONS"),
                   QStringLiteral("fast_unwind_on_malloc=0:suppressions=" LSAN_SUPPRESSIONS));

        for (const auto& name : names)
            QCOMPARE(followWithSync(env, name, folder), 0);
        // Many new photos whose pictures arrive slowly: the start finds five loads' worth of work.
        for (const auto& name : names) {
            site.addPhotos(name.toStdString(), 60);
            sample_site::Fault slow;
            slow.bodyDelayMs = 300;
            for (const auto& id : site.photoIds(name.toStdString()))
                site.setFault(site.largePicturePath(id), slow);
        }

        QProcess program;
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(GLIMMET_PROGRAM), {});
        QVERIFY(program.waitForStarted());
        // Ends early when the program does; the check below tells which.
        (void)QTest::qWaitFor(
            [&] { return finalPictures(folder).size() >= 20 || program.state() != QProcess::Running; }, 60000);
        QVERIFY2(finalPictures(folder).size() >= 20, program.readAll().constData());

        // The same way out as closing the window: the event loop ends and the teardown runs.
        QElapsedTimer quitting;
        quitting.start();
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        QVERIFY(program.waitForFinished(10000));
        const qint64 took = quitting.elapsed();
        const QByteArray output = program.readAll();
        qInfo("quit took %lld ms", static_cast<long long>(took));
        QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0,
                 qPrintable(QStringLiteral("%1 with code %2: %3")
                                .arg(program.exitStatus() == QProcess::NormalExit ? "exited" : "crashed")
                                .arg(program.exitCode())
                                .arg(QString::fromUtf8(output))));
        QVERIFY2(!output.contains("Sanitizer") && !output.contains("runtime error"), output.constData());
        QVERIFY2(took <= quitLimitMs, qPrintable(QStringLiteral("quit took %1 ms").arg(took)));

        QFile store(folder + QStringLiteral("/.glimmet.xml"));
        QVERIFY(store.open(QIODevice::ReadOnly));
        const QByteArray stored = store.readAll();
        for (const QString& picture : finalPictures(folder)) {
            const QString id = QFileInfo(picture).completeBaseName();
            QVERIFY2(stored.contains(id.toUtf8()), qPrintable(picture));
            QFile file(picture);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.size(), qint64(site.largePictureBytes(id.toStdString()).size()));
        }
    }

private:
    // Pictures under their final name (a download in flight has another name), no thumbnails.
    static QStringList finalPictures(const QString& folder)
    {
        QStringList found;
        QDirIterator it(folder, {QStringLiteral("*.jpg")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!path.contains(QStringLiteral("/.thumb.glimmet/")))
                found << path;
        }
        return found;
    }
};

QTEST_GUILESS_MAIN(QuitMidWorkTest)
#include "tst_quit_mid_work.moc"
