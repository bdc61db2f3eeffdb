// The program as a user runs it: a followed user restored from the store, refreshed from the
// site, and a second start that only hands over "show". Both programs work in a folder given
// with --output and leave the pictures folder alone.
#include "process_env.h"
#include "testing/sample-site/sample_site.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Each slot starts the built program as a child process with a fresh HOME and temporary folder,
// against a sample site started inside the test. The program is judged by its exit code, its
// output and the files it leaves.
class EndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void restoresRefreshesAndDownloads()
    {
        // 25 photos at ten per page make the sync walk three pages; the three photos added later
        // give the 28 ids checked below.
        sample_site::Options options;
        options.users = {{"alice", 25}};
        options.pageSize = 10;
        sample_site::SampleSite site(options);
        site.start();

        QTemporaryDir home, tmp;
        const QString folder = home.filePath(QStringLiteral("demo/Glimmet"));
        QProcessEnvironment env = siteEnvironment(home.path(), tmp.path(), site);

        // The store gets its user from the command line tool, as from an earlier run.
        QCOMPARE(followWithSync(env, QStringLiteral("alice"), folder), 0);
        QVERIFY(QFile::exists(folder + QStringLiteral("/.glimmet.xml")));

        site.addPhotos("alice", 3);
        const auto ids = site.photoIds("alice");
        QVERIFY(ids.size() == 28);
        // One picture of the earlier run went missing meanwhile: the refresh fetches it again.
        const QString lost = folder + QStringLiteral("/alice/") + QString::fromStdString(ids.back()) + ".jpg";
        // Removing `ids.back()` is asserted to succeed, so that picture was already on disk from
        // the sync.
        QVERIFY(QFile::remove(lost));

        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(GLIMMET_PROGRAM), {QStringLiteral("--output"), folder});
        QVERIFY(program.waitForStarted());

        auto pictureOf = [&](const std::string& id) {
            return folder + QStringLiteral("/alice/") + QString::fromStdString(id) + QStringLiteral(".jpg");
        };
        // Recorded in the store file or, during the run, in the journal beside it.
        auto storeNames = [&](const std::string& id) {
            // A picture counts only once its id appears in the store file or its journal as well
            // as on disk, so the wait covers the record and not just the download.
            for (const char* name : {"/.glimmet.xml", "/.glimmet.journal"}) {
                QFile file(folder + QLatin1String(name));
                if (file.open(QIODevice::ReadOnly) && file.readAll().contains(QByteArray::fromStdString(id)))
                    return true;
            }
            return false;
        };
        for (int i = 0; i < 3; ++i)
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(pictureOf(ids[i])) && storeNames(ids[i]), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(lost), 60000);
        QFile picture(pictureOf(ids[0]));
        QVERIFY(picture.open(QIODevice::ReadOnly));
        // The saved bytes must equal the site's large picture for that id, not a thumbnail or a
        // partial file.
        QCOMPARE(picture.readAll(), QByteArray::fromStdString(site.largePictureBytes(ids[0])));

        QProcess second;
        second.setProcessEnvironment(env);
        // Without `--output`, the second start must end by itself with code 0 within 20 seconds
        // while the first keeps running.
        second.start(QStringLiteral(GLIMMET_PROGRAM), {});
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(program.state(), QProcess::Running);

        // `terminate` sends SIGTERM, which must give a normal exit with code 0. Because `--output`
        // named the folder, no Pictures folder may appear in the home.
        program.terminate();
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(!QDir(home.filePath(QStringLiteral("Pictures"))).exists());
    }

    // Russian, Spanish and Chinese desktops name their pictures folder in their language;
    // under LANG=C too the window starts there, restores its user and brings what is missing.
    void nonAsciiFolders_data()
    {
        QTest::addColumn<QString>("pictures");
        QTest::addColumn<bool>("fromDesktop"); // XDG_PICTURES_DIR rather than --output
        QTest::addColumn<QString>("lang");
        // Two rows find the folder through the desktop's user-dirs file and one through
        // `--output`. The locale goes into both LANG and LC_ALL, and LC_ALL overrides LANG.
        QTest::newRow("Изображения, desktop, C") << QStringLiteral("Изображения") << true << QStringLiteral("C");
        QTest::newRow("Imágenes, --output, C.UTF-8")
            << QStringLiteral("Imágenes") << false << QStringLiteral("C.UTF-8");
        QTest::newRow("写真, desktop, C.UTF-8") << QStringLiteral("写真") << true << QStringLiteral("C.UTF-8");
    }

    void nonAsciiFolders()
    {
        QFETCH(QString, pictures);
        QFETCH(bool, fromDesktop);
        QFETCH(QString, lang);
        sample_site::Options options;
        options.users = {{"alice", 4}};
        sample_site::SampleSite site(options);
        site.start();
        QTemporaryDir home, tmp;
        const QString folder = home.filePath(pictures + QStringLiteral("/Glimmet"));
        QProcessEnvironment env = siteEnvironment(home.path(), tmp.path(), site);
        env.insert(QStringLiteral("LANG"), lang);
        env.insert(QStringLiteral("LC_ALL"), lang);
        QCOMPARE(followWithSync(env, QStringLiteral("alice"), folder), 0);
        const QString lost = folder + QStringLiteral("/alice/") + QString::fromStdString(site.photoIds("alice")[0]) +
                             QStringLiteral(".jpg");
        // Removing one picture gives the program something to fetch; its return shows the program
        // opened the right folder.
        QVERIFY(QFile::remove(lost));

        QStringList arguments;
        if (fromDesktop) {
            QVERIFY(QDir(home.path()).mkpath(QStringLiteral(".config")));
            QFile dirs(home.filePath(QStringLiteral(".config/user-dirs.dirs")));
            QVERIFY(dirs.open(QIODevice::WriteOnly));
            // XDG_PICTURES_DIR names the folder through `$HOME`, as desktops write it, and the
            // program is then started with no arguments.
            dirs.write(QStringLiteral("XDG_PICTURES_DIR=\"$HOME/%1\"\n").arg(pictures).toUtf8());
        } else {
            arguments = {QStringLiteral("--output"), folder};
        }
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(GLIMMET_PROGRAM), arguments);
        QVERIFY(program.waitForStarted());
        // The wait also ends if the program exits, so a crash fails at once with its standard
        // error shown, instead of after the full minute.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(lost) || program.state() != QProcess::Running, 60000);
        QVERIFY2(program.state() == QProcess::Running, program.readAllStandardError().constData());
        program.terminate();
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitCode(), 0);
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("display");
        // Display rows run offscreen. The other rows use xcb with no server, so help, version and
        // argument errors must be answered before any QApplication exists. Usage errors end with
        // code 2.
        QTest::newRow("help") << QStringList{"--help"} << 0 << "--output <DIR>" << true;
        QTest::newRow("version") << QStringList{"--version"} << 0 << "glimmet 1.0.1.50" << true;
        QTest::newRow("help, no display") << QStringList{"-h"} << 0 << "Usage: " GLIMMET_PROGRAM << false;
        QTest::newRow("version, no display") << QStringList{"--version"} << 0 << "glimmet 1.0.1.50" << false;
        QTest::newRow("stray argument, no display") << QStringList{"alice"} << 2 << "alice" << false;
        QTest::newRow("unknown option") << QStringList{"--outptu", "x"} << 2 << "outptu" << true;
        // `--output=` gives an empty value, which must end the start with code 2.
        QTest::newRow("empty folder") << QStringList{"--output="} << 2 << "output folder is empty" << true;
    }

    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QFETCH(bool, display);
        QTemporaryDir home, tmp;
        QProcess program;
        QProcessEnvironment env = isolatedEnvironment(home.path(), tmp.path());
        if (!display) {
            // The desktop's platform with nothing to connect to: making a QApplication would abort.
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            env.remove(QStringLiteral("DISPLAY"));
            env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        }
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(GLIMMET_PROGRAM), arguments);
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitCode(), exitCode);
        // Both channels are joined, since the expected text may appear on either.
        const QString printed = QString::fromUtf8(program.readAllStandardOutput() + program.readAllStandardError());
        QVERIFY2(printed.contains(output), qPrintable(printed));
        // Nothing was started: no settings, no folder.
        QVERIFY(!QFile::exists(settingsFile(home.path())));
        QVERIFY(!QDir(home.filePath(QStringLiteral("Pictures"))).exists());
    }
};

// Only the child programs need a display; the test runner itself runs with a QCoreApplication.
QTEST_GUILESS_MAIN(EndToEndTest)
#include "tst_end_to_end.moc"
