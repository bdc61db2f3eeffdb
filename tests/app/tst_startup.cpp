/*
 * Runs the built program against a temporary home and temporary folder and reads back the INI
 * settings it writes. It also checks the in-memory table of application properties, and how
 * Translations picks the application and Qt catalogs for a locale. The start helper waits until
 * the settings file holds socialVia before it terminates the program, so each run's values are on
 * disk when the test reads them. The translation cases copy fixture .qm files into a temporary
 * folder, or point at a folder that does not exist, before installing.
 */
#include "app/application_identity.h"
#include "app/translations.h"
#include "process_env.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void propertiesAreRewrittenAtEveryStart()
    {
        QTemporaryDir home, tmp;
        const QString file = settingsFile(home.path());
        // Each call starts a fresh process with the same home, so the second start finds the file
        // as the test left it after editing.
        auto start = [&] {
            QProcess program;
            program.setProcessEnvironment(isolatedEnvironment(home.path(), tmp.path()));
            program.start(QStringLiteral(GLIMMET_PROGRAM), {});
            QVERIFY(program.waitForStarted());
            // Waits for the socialVia key, not just for the file to exist, so the check reads a
            // run's values and not an empty or partial file.
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(file) && QSettings(file, QSettings::IniFormat).contains("socialVia"),
                                     10000);
            program.terminate();
            QVERIFY(program.waitForFinished(5000));
        };
        start();
        {
            QSettings settings(file, QSettings::IniFormat);
            QCOMPARE(settings.value("webNotification").toString(),
                     QStringLiteral("http://127.0.0.1:9/files/notification/glimmet.xml"));
            // One value is changed by hand and one key is removed; the second start must restore
            // both, so properties are rewritten at each start rather than only added when missing.
            settings.setValue("webThanks", "changed by hand");
            settings.remove("socialVia");
        }
        start();
        QSettings settings(file, QSettings::IniFormat);
        QCOMPARE(settings.value("webThanks").toString(), QStringLiteral("http://127.0.0.1:9/thanks/?source=glimmet"));
        QCOMPARE(settings.value("socialVia").toString(), QStringLiteral("glimmet"));
    }

    void propertiesTableOrderAndValues()
    {
        const auto table = brevane::app::applicationProperties(QStringLiteral("http://www.example.org"));
        QStringList keys;
        for (const auto& entry : table)
            keys << entry.first;
        // The order is compared too, which is why index 6 below is socialUrl and index 7 is
        // socialReferrer.
        QCOMPARE(keys, QStringList({"mailSupport", "web", "webHelp", "webThanks", "webNotification", "webFacebook",
                                    "socialUrl", "socialReferrer", "socialVia"}));
        QCOMPARE(table.at(0).second, QStringLiteral("mailto:support@example.org"));
        // socialUrl is the base with a trailing slash added, and socialReferrer must hold the same
        // value.
        QCOMPARE(table.at(6).second, QStringLiteral("http://www.example.org/"));
        QCOMPARE(table.at(7).second, table.at(6).second);
    }

    void translationFallbacks_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("loaded");
        // The fixtures hold only English and German: pt_BR has no file and must fall back to
        // English, and with no files the loaded name is empty.
        const QStringList all{"glimmet_en", "glimmet_de"};
        QTest::newRow("language found") << all << "de_DE"
                                        << "glimmet_de.qm";
        QTest::newRow("missing language falls back to English") << all << "pt_BR"
                                                                << "glimmet_en.qm";
        QTest::newRow("no translations at all") << QStringList() << "de_DE"
                                                << "";
    }

    void translationFallbacks()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, locale);
        QFETCH(QString, loaded);
        QTemporaryDir dir;
        for (const QString& name : files)
            QVERIFY(QFile::copy(QStringLiteral(FIXTURE_QM_DIR "/") + name + ".qm", dir.filePath(name + ".qm")));
        brevane::app::Translations translations;
        // With no files the folder itself is missing, as when nothing was installed.
        const QString folder = files.isEmpty() ? dir.filePath(QStringLiteral("absent")) : dir.path();
        // The same folder is passed for both the application and Qt catalogs; only the application
        // file is checked here.
        translations.install(*QCoreApplication::instance(), folder, folder, locale);
        QCOMPARE(QFileInfo(translations.applicationFile()).fileName(), loaded);
    }

    // Standard buttons and dialogs speak the language of our own texts.
    void qtTextsTranslated_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("German") << "de_DE" << QStringLiteral("Abbrechen");
        QTest::newRow("Russian") << "ru_RU" << QStringLiteral("Отмена");
    }

    void qtTextsTranslated()
    {
        QFETCH(QString, locale);
        QFETCH(QString, cancel);
        const QString qtFolder = brevane::app::qtTranslationDirectory();
        // Only the German file is used as a marker, so a machine with German but not Russian Qt
        // catalogs would run both rows.
        if (!QFile::exists(qtFolder + QStringLiteral("/qt_de.qm")))
            QSKIP("Qt's translations are not installed (package qt6-translations-l10n)");
        QTemporaryDir ours;
        brevane::app::Translations translations;
        translations.install(*QCoreApplication::instance(), ours.path(), qtFolder, locale);
        // The Qt catalog is named by the first two letters of the locale: "ru_RU" gives
        // "qt_ru.qm".
        QCOMPARE(QFileInfo(translations.qtFile()).fileName(), "qt_" + locale.left(2) + ".qm");
        // Looks up a text in Qt's own context; our catalog folder is empty, so only an installed
        // Qt catalog can translate it.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
    }
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
