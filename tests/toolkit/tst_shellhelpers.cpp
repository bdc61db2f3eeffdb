/*
 * Tests openFile and showFileInFolder against a private dbus-daemon that initTestCase starts from
 * a temporary configuration. FakeFileManager is exported on a second connection named "fm", and
 * QDesktopServices handlers for file, http and https send every opened URL to OpenedUrls. openFile
 * must pass canonical file URLs and skip missing or empty paths. showFileInFolder must send
 * ShowItems with one file URI while the file manager name is owned, and otherwise open the
 * containing folder. init clears both recorders before each test function.
 */
#include "ui/toolkit/shellhelpers.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace brevane::toolkit;

namespace {

// Used both as the bus name the fake service claims and as the interface and name of the method
// call sent by hand.
const QString fileManagerService = QStringLiteral("org.freedesktop.FileManager1");

// A bus of the test's own, so no real file manager or browser is ever reached. No service
// directories: nothing is started on demand.
const char busConfig[] = "<busconfig>\n"
                         "  <type>session</type>\n"
                         "  <listen>unix:dir=%1</listen>\n"
                         "  <auth>EXTERNAL</auth>\n"
                         "  <policy context=\"default\">\n"
                         "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                         "    <allow eavesdrop=\"true\"/>\n"
                         "    <allow own=\"*\"/>\n"
                         "  </policy>\n"
                         "</busconfig>\n";

} // namespace

// Stands in for the desktop's file manager.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    // One entry per ShowItems call, in the order the calls arrive.
    QList<QStringList> calls;

public slots:
    // Exported through ExportAllSlots as the ShowItems method of the class-info interface; the
    // second argument is ignored.
    void ShowItems(const QStringList& uris, const QString&) { calls << uris; }
};

// Receives what would have gone to the desktop's default programs.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;

public slots:
    // Named by string in setUrlHandler, so it must stay a slot with this signature.
    void open(const QUrl& url) { urls << url; }
};

class ShellHelpersTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void openFileOpensCanonicalUrl();
    void showFileInFolderAsksTheFileManager();
    void showFileInFolderFallsBackToTheFolder();

private:
    QString makeFile(const QString& name);

    QTemporaryDir busDir;
    QTemporaryDir files;
    QProcess daemon;
    FakeFileManager fileManager;
    OpenedUrls opened;
};

// The order matters. The daemon prints its address on stdout because of --print-address=1, and the
// environment variable must be set before the default session connection is first made so that it
// points at this private bus.
void ShellHelpersTest::initTestCase()
{
    QVERIFY(busDir.isValid() && files.isValid());
    QFile config(busDir.filePath("bus.conf"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write(QString::fromLatin1(busConfig).arg(busDir.path()).toUtf8());
    config.close();

    daemon.start("dbus-daemon", {"--nofork", "--print-address=1", "--config-file", config.fileName()});
    QVERIFY2(daemon.waitForStarted(), "dbus-daemon is needed (package dbus)");
    QVERIFY(daemon.waitForReadyRead(10000));
    const QByteArray address = daemon.readLine().trimmed();
    QVERIFY(!address.isEmpty());
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    QVERIFY(QDBusConnection::sessionBus().isConnected());

    // A second connection, separate from the default one, acts as the service side, so the code
    // under test and the fake file manager talk over the bus as two peers.
    QDBusConnection service = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "fm");
    QVERIFY(service.isConnected());
    QVERIFY(service.registerObject("/org/freedesktop/FileManager1", &fileManager, QDBusConnection::ExportAllSlots));

    for (const char* scheme : {"file", "http", "https"})
        QDesktopServices::setUrlHandler(scheme, &opened, "open");
}

void ShellHelpersTest::cleanupTestCase()
{
    QDBusConnection::disconnectFromBus("fm");
    daemon.kill();
    daemon.waitForFinished();
}

void ShellHelpersTest::init()
{
    fileManager.calls.clear();
    opened.urls.clear();
}

// Writes one byte and returns the canonical path, or an empty string when the file cannot be
// created.
QString ShellHelpersTest::makeFile(const QString& name)
{
    QFile file(files.filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("x");
    return QFileInfo(file.fileName()).canonicalFilePath();
}

void ShellHelpersTest::openFileOpensCanonicalUrl()
{
    const QString plain = makeFile("photo.jpg");
    // Spaces, quotes, an apostrophe, '#' and '%' must all survive conversion to a URL and back;
    // the symlink made below points at this file.
    const QString awkward = makeFile("a \"b\" c's #1 100%.jpg");
    QVERIFY(!plain.isEmpty() && !awkward.isEmpty());
    QVERIFY(QFile::link(awkward, files.filePath("link.jpg")));
    QVERIFY(QDir(files.path()).mkdir("sub"));

    // Neither a missing path nor an empty string may reach the URL handler.
    openFile(files.filePath("missing.jpg"));
    openFile(QString());
    QVERIFY(opened.urls.isEmpty());

    // The "sub/../" path resolves to photo.jpg and the link resolves to its target, so both URLs
    // come back as canonical paths.
    openFile(files.filePath("sub/../photo.jpg"));
    openFile(files.filePath("link.jpg"));
    QCOMPARE(opened.urls.size(), 2);
    QCOMPARE(opened.urls.at(0).toLocalFile(), plain);
    QVERIFY(opened.urls.at(0).toString().startsWith("file:///"));
    QCOMPARE(opened.urls.at(1).toLocalFile(), awkward);
}

void ShellHelpersTest::showFileInFolderAsksTheFileManager()
{
    // Connecting again under the name "fm" returns the existing service connection.
    QDBusConnection service = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "fm");
    QVERIFY(service.registerService(fileManagerService));
    const QString awkward = makeFile("my \"best\" photo's #2.jpg");

    // Calls reach the service in order: the missing path must have produced none.
    showFileInFolder(files.filePath("missing.jpg"));
    showFileInFolder(awkward);
    QTRY_COMPARE(fileManager.calls.size(), 1);
    const QStringList uris = fileManager.calls.first();
    QCOMPARE(uris.size(), 1);
    QVERIFY(uris.first().startsWith("file:///"));
    QCOMPARE(QUrl(uris.first()).toLocalFile(), awkward);

    // The answer to a later call on the same connection is handled after that one's.
    QDBusMessage later =
        QDBusMessage::createMethodCall(fileManagerService, QStringLiteral("/org/freedesktop/FileManager1"),
                                       fileManagerService, QStringLiteral("ShowItems"));
    later << QStringList() << QString();
    // Because the bus answers calls on one connection in order, this reply arriving means the
    // reply to showFileInFolder's call has already been handled, so any fallback would have
    // happened by now.
    QDBusPendingCallWatcher laterAnswer(QDBusConnection::sessionBus().asyncCall(later));
    QSignalSpy answered(&laterAnswer, &QDBusPendingCallWatcher::finished);
    QVERIFY(answered.wait(10000));
    QVERIFY(!laterAnswer.isError());
    QVERIFY2(opened.urls.isEmpty(), "no fallback when the file manager answered");
    // Releasing the name lets the fallback test run with no file manager on the bus.
    QVERIFY(service.unregisterService(fileManagerService));
}

void ShellHelpersTest::showFileInFolderFallsBackToTheFolder()
{
    // Relies on the previous test having released the name; nothing else on this bus claims it.
    QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(fileManagerService));
    const QString file = makeFile("folder fallback.jpg");

    showFileInFolder(files.filePath("missing.jpg"));
    showFileInFolder(file);
    QTRY_COMPARE(opened.urls.size(), 1);
    // The fallback opens the folder holding the file, not the file itself.
    QCOMPARE(opened.urls.first().toLocalFile(), QFileInfo(file).absolutePath());
    QVERIFY(fileManager.calls.isEmpty());
}

QTEST_MAIN(ShellHelpersTest)
#include "tst_shellhelpers.moc"
