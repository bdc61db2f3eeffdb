/*
 * Drives MainViewModel end to end against the local sample site. Each test opens an output folder
 * in a fresh home, follows users by typed name or pasted address, and waits for the user view
 * models to reach their states. It then checks the grid, the user list stored on disk, and the
 * requests the site logged. Analytics hits and advertisement fetches also go to the sample site,
 * so the tests count those requests to see what was sent. init gives each test a new home and
 * clears faults and recorded requests once background tasks have finished. cleanup waits for every
 * load and save to end, so nothing runs on into the next test.
 */
#include "listing.h"
#include "tests/support/encoded_image.h"
#include "site_fixture.h"
#include "url_sink.h"

#include "ui/toolkit/guardedpost.h"
#include "ui/toolkit/localpath.h"
#include "ui/toolkit/imageprovider.h"
#include "ui/toolkit/notifylist.h"
#include "core/store/folder_handle.h"
#include "core/store/users.h"
#include "core/store/user.h"
#include "ui/feedback/advertisement.h"
#include "ui/feedback/backgroundpool.h"
#include "ui/feedback/googleanalytics.h"
#include "ui/viewmodel/mainviewmodel.h"
#include "ui/viewmodel/outputpath.h"
#include "ui/viewmodel/photolistmodel.h"
#include "ui/viewmodel/photoviewmodel.h"
#include "ui/viewmodel/qmltypes.h"
#include "ui/viewmodel/userviewmodel.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace brevane::viewmodel;
namespace store = brevane::store;
namespace feedback = brevane::feedback;
namespace toolkit = brevane::toolkit;

namespace {

// A home of its own for each test, so that each starts with an empty output folder.
void freshHome()
{
    // mkdtemp fills in the six X characters in place, so the pattern must be a writable array. A
    // null result fails the test through QVERIFY, which returns from this function early.
    char pattern[] = "/tmp/glimmet-viewmodel-home-XXXXXX";
    const char* dir = mkdtemp(pattern);
    QVERIFY(dir);
    // Only HOME and the config location move per test; the data and cache locations stay where
    // isolateHome put them.
    qputenv("HOME", dir);
    qputenv("XDG_CONFIG_HOME", QByteArray(dir) + "/.config");
}

// Analytics hits that reached the collector with this event text ("5(Glimmet*Add)").
int hits(const QString& event)
{
    // Counts collector requests whose percent-decoded target contains "utme=" followed by the
    // event and "&". The trailing "&" requires the parameter to end right after the event text, so
    // a longer event sharing the same start does not match.
    int count = 0;
    for (const auto& request : site().requests())
        if (request.path == "/__utm.gif" && QUrl::fromPercentEncoding(QByteArray::fromStdString(request.target))
                                                .contains(QStringLiteral("utme=") + event + QLatin1Char('&')))
            ++count;
    return count;
}

// Banner fetches the advertisement service has started and not yet handed over.
int pendingAdRequests()
{
    return feedback::Advertisement::get()->pendingRequests();
}

int requestsFor(const std::string& path)
{
    // Matches the path exactly, against every request the site logged since the last
    // clearRequests.
    int count = 0;
    for (const auto& request : site().requests())
        count += request.path == path;
    return count;
}

UserViewModel* userAt(const MainViewModel& vm, int index)
{
    // The list holds QObject pointers, and the cast assumes each entry is a UserViewModel. Row 0
    // is the newest follow: after ulla then vera, vera is row 0.
    return static_cast<UserViewModel*>(vm.userList()->at(index).data());
}

QStringList names(const MainViewModel& vm)
{
    QStringList result;
    for (int i = 0; i < vm.userList()->count(); ++i)
        result << userAt(vm, i)->name();
    return result;
}

void follow(MainViewModel& vm, const QString& query)
{
    // The query is cleared afterwards, which disables the action again, so each call starts from
    // an empty field.
    vm.setQuery(query);
    vm.addUserAction()->trigger();
    vm.setQuery(QString()); // as the view does
}

std::string storedNames(const QString& folder)
{
    // Reads the store from disk through a new handle of its own, so the result shows what was
    // saved, not what a view model holds in memory. Names are joined in the store's record order,
    // each followed by ";", for example "ulla;vera;".
    auto handle = store::createFolderHandle(toolkit::toPath(folder));
    store::loadStore(*handle);
    std::string result;
    for (const auto& user : handle->users()->records())
        result += user->name() + ";";
    return result;
}

// The advertisement service fetches its feed from this path, and initTestCase serves it from the
// sample site.
const char* const feedPath = "/files/advertisement/glimmet.xml";

} // namespace

class TestMainViewModel : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void queryEnablesFollow();
    void followNameAndAddress();
    void sameNameAsksForUpdate();
    void namesCheckedBeforeAnythingIsMade_data();
    void namesCheckedBeforeAnythingIsMade();
    void blankQueryCannotBeFollowed();
    void unfollowCanBeUndone();
    void addressWithoutUserShowsWhy();
    void pastedAddressFetchedOffGuiThread();
    void namesBeyondLatin1();
    void thumbnailsReadWhenShown();
    void unfollowWhileLoading();
    void destroyedWhileLoading();
    void restoredUsersThenRefresh();
    void unreadableStoreEndsStartUp();
    void storeThatCannotBeReadIsToldAndKept();
    void failedSaveIsToldAndRetried();
    void unfollowThenFollowAgainKeepsPicturesWhole();
    void outputFolderIsMadeAgain();
    void chosenOutputFolder();
    void firstAdvertisementStopsRequests();
    void advertisementShownAndClicked();
    void receiveUpdateCopiesAnswer_data();
    void receiveUpdateCopiesAnswer();
    void receiveMessageIsRelayed();
    void qmlRegistration_data();
    void qmlRegistration();
    void metaObjectOrder();

private:
    // Installed for the whole run. Tests read the addresses it recorded in opened, which init
    // clears.
    UrlSink sink_;
};

void TestMainViewModel::cleanupTestCase()
{
    sink_.uninstall();
}

void TestMainViewModel::initTestCase()
{
    sink_.install();
    // Five users with two photos each, shared by every test; some tests add more users or photos
    // of their own.
    for (const char* user : {"ulla", "vera", "xena", "anna", "bert"})
        site().addUser(user, 2);
    site().serve("/banner.jpg", "image/jpeg", encodedImage(Qt::green).toStdString());
    // A feed with one ad at rate 1. Its landing and image addresses both point at the sample site,
    // so a fetch of the banner shows up as a /banner.jpg request.
    const std::string ad = "<ads><group><product><context>"
                           "<ad id=\"feed-ad\" rate=\"1\"><url>" +
                           site().base() + "/landing</url><text>Try it</text><imageurl>" + site().base() +
                           "/banner.jpg</imageurl></ad>"
                           "</context></product></group></ads>";
    site().serve(feedPath, "text/xml", ad);
    // Analytics hits go to the sample site's /__utm.gif, where hits() finds them.
    feedback::GoogleAnalytics::initialize(QStringLiteral("UA-1-1"), QStringLiteral("glimmet.test"), QStringLiteral("1"),
                                          siteAddress("/__utm.gif"));
    feedback::Advertisement::initialize(QStringLiteral("glimmet"), QStringLiteral("1.0.1.50"), siteAddress(feedPath));
    // Needed before qmlRegistration builds components that import Application 1.0.
    registerQmlTypes();
}

void TestMainViewModel::init()
{
    freshHome();
    // Otherwise a fault set by an earlier test could delay or fail this test's pages.
    site().clearFaults();
    // An analytics hit of the test before may still be on its way; it must not count here.
    QVERIFY(feedback::waitForBackgroundTasks(std::chrono::seconds(10)));
    // Cleared only after the background wait above, so a late hit from the previous test lands
    // before the clear and is not counted here.
    site().clearRequests();
    sink_.opened.clear();
}

void TestMainViewModel::cleanup()
{
    // Fails the test if loads and saves do not end within drainLoads' default 30 seconds, instead
    // of letting them run into the next test.
    QVERIFY(drainLoads());
}

void TestMainViewModel::queryEnablesFollow()
{
    MainViewModel vm(openOutputFolder());
    QSignalSpy changes(&vm, &MainViewModel::queryChanged);
    QVERIFY(!vm.addUserAction()->isEnabled());
    vm.setQuery(QStringLiteral("ulla"));
    QVERIFY(vm.addUserAction()->isEnabled());
    // Setting the same value through the property system must not emit queryChanged again, so the
    // count stays at 1.
    vm.setProperty("query", QStringLiteral("ulla"));
    QCOMPARE(changes.size(), 1);
    vm.setQuery(QString());
    QVERIFY(!vm.addUserAction()->isEnabled());
    QCOMPARE(changes.size(), 2);
    // Clearing emits once more, carrying the empty string.
    QCOMPARE(changes.last().first().toString(), QString());
}

void TestMainViewModel::followNameAndAddress()
{
    MainViewModel vm(openOutputFolder());
    // The tester checks the user list model's signals and indexes against Qt's model rules for
    // every change this test makes.
    QAbstractItemModelTester tester(qobject_cast<QAbstractItemModel*>(vm.userListModel()),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Waits for the window's start-up to finish before anyone is followed.
    QTRY_COMPARE_WITH_TIMEOUT(vm.state(), MainViewModel::DoneState, 10000);

    follow(vm, QStringLiteral("ulla"));
    QCOMPARE(vm.userList()->count(), 1);
    UserViewModel* ulla = userAt(vm, 0);
    QSignalSpy states(ulla, &UserViewModel::stateChanged);
    // The row appears at once, already loading. Only one state change follows, to DoneState, which
    // the spy confirms.
    QCOMPARE(ulla->state(), UserViewModel::LoadState);
    QTRY_COMPARE_WITH_TIMEOUT(ulla->state(), UserViewModel::DoneState, 20000);
    QCOMPARE(states.size(), 1);
    QCOMPARE(photoIds(*ulla), site().photoIds("ulla"));
    // Both photos of a first follow count as new.
    QCOMPARE(newMarks(*ulla), std::vector<bool>(2, true));
    // QTRY because the hit is sent in the background; one follow gives one Add hit.
    QTRY_COMPARE(hits(QStringLiteral("5(Glimmet*Add)")), 1);

    // A pasted address shows as typed until the page has named the user.
    const QString address = siteAddress("/n/vera/");
    QStringList insertedAs;
    // Records row 0's name at every list change, so the name the row was inserted with is caught
    // before the page names the user.
    connect(vm.userList(), &toolkit::NotifyList::listChanged, this, [&] { insertedAs << userAt(vm, 0)->name(); });
    follow(vm, address);
    QTRY_COMPARE_WITH_TIMEOUT(insertedAs, QStringList({address}), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(names(vm), QStringList({"vera", "ulla"}), 20000);
    QTRY_COMPARE(hits(QStringLiteral("5(Glimmet*Add)")), 2);
    // The page is read once: for the name, and the load takes it along as its list page.
    QTRY_COMPARE_WITH_TIMEOUT(userAt(vm, 0)->state(), UserViewModel::DoneState, 20000);
    // A single request for the address shows the load reused the page already fetched for the
    // name.
    QCOMPARE(requestsFor("/n/vera/"), 1);
}

void TestMainViewModel::sameNameAsksForUpdate()
{
    MainViewModel vm(openOutputFolder());
    QTRY_COMPARE_WITH_TIMEOUT(vm.state(), MainViewModel::DoneState, 10000);
    // A file where the user's folder should go makes that user's load fail.
    QFile blocker(vm.outputPath() + "/eve");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    follow(vm, QStringLiteral("ulla"));
    follow(vm, QStringLiteral("eve"));
    // Newest first: eve was followed last, so she is row 0 and ulla is row 1.
    UserViewModel* ulla = userAt(vm, 1);
    UserViewModel* eve = userAt(vm, 0);

    // While loading the request is ignored, but still counted.
    follow(vm, QStringLiteral("ULLA"));
    // "ULLA" matches ulla regardless of case, so no row is added; the hit still goes out, making
    // 3.
    QCOMPARE(vm.userList()->count(), 2);
    QTRY_COMPARE(hits(QStringLiteral("5(Glimmet*Add)")), 3);
    QTRY_COMPARE_WITH_TIMEOUT(ulla->state(), UserViewModel::DoneState, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(eve->state(), UserViewModel::ErrorState, 20000);

    // Already followed: its row is shown and highlighted, and asked to update.
    QSignalSpy shown(&vm, &MainViewModel::userShown);
    follow(vm, QStringLiteral("Ulla"));
    // A repeat follow of a finished user starts her load again at once.
    QCOMPARE(ulla->state(), UserViewModel::LoadState);
    QCOMPARE(shown.size(), 1);
    // The arguments are the row, 1, and true for highlighting. A first follow sends false, as
    // namesCheckedBeforeAnythingIsMade shows.
    QCOMPARE(shown.first(), QVariantList({1, true}));
    follow(vm, QStringLiteral("EVE"));
    // A user in ErrorState is not restarted by a repeat follow, yet that follow is still counted,
    // giving 5 hits in all.
    QCOMPARE(eve->state(), UserViewModel::ErrorState);
    QCOMPARE(vm.userList()->count(), 2);
    QTRY_COMPARE(hits(QStringLiteral("5(Glimmet*Add)")), 5);
}

void TestMainViewModel::namesCheckedBeforeAnythingIsMade_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("problem"); // empty: followed, under its trimmed name
    const QString characters = QStringLiteral("A user name holds only letters, digits, \".\" and \"_\".");
    const QString dots = QStringLiteral("\".\" and \"..\" are not user names.");
    QTest::newRow("spaces around") << " vera\t" << QString();
    QTest::newRow("dots and underscores") << "x.y_z" << QString();
    // 30 characters is the longest name accepted; the next row, with 31, is refused.
    QTest::newRow("30 characters") << QString(30, QLatin1Char('v')) << QString();
    QTest::newRow("31 characters") << QString(31, QLatin1Char('v')) << "A user name has at most 30 characters.";
    QTest::newRow("inner space") << "bad name" << characters;
    QTest::newRow("punctuation") << "bad!" << characters;
    // Refused by the character rule, since "/" is not allowed, before any path could be formed
    // from it.
    QTest::newRow("climbs out") << "../x" << characters;
    QTest::newRow("backslash") << "a\\b" << characters;
    QTest::newRow("control") << QStringLiteral("a\u0001b") << characters;
    QTest::newRow("dot") << "." << dots;
    QTest::newRow("dot dot") << ".." << dots;
    // The same name as the thumbnail folder inside each user's folder, seen in
    // thumbnailsReadWhenShown.
    QTest::newRow("hidden") << ".thumb.glimmet" << QStringLiteral("A user name cannot start with \".\".");
}

// A refused name says which rule it breaks and stays in the field; nothing is fetched or
// made. An accepted one is followed under its trimmed name, its row scrolled into view.
void TestMainViewModel::namesCheckedBeforeAnythingIsMade()
{
    QFETCH(QString, typed);
    QFETCH(QString, problem);
    // The accepted rows need these users to exist on the site.
    site().addUser("x.y_z", 1);
    site().addUser(std::string(30, 'v'), 1);
    MainViewModel vm(openOutputFolder());
    QTRY_COMPARE_WITH_TIMEOUT(vm.state(), MainViewModel::DoneState, 10000);
    QSignalSpy shown(&vm, &MainViewModel::userShown);
    QSignalSpy problems(&vm, &MainViewModel::queryProblemChanged);
    vm.setQuery(typed);
    // The action is enabled for any text that is not blank; the name rules are checked only when
    // it is triggered.
    QVERIFY(vm.addUserAction()->isEnabled());
    vm.addUserAction()->trigger();
    QCOMPARE(vm.queryProblem(), problem);
    // Any load that was wrongly started has ended before the folder is listed.
    QVERIFY(drainLoads());
    const QStringList made = QDir(vm.outputPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (!problem.isEmpty()) {
        QCOMPARE(vm.userList()->count(), 0);
        // Only the lock file is there: a refused name does not even cause the store to be written.
        QCOMPARE(made, QStringList({".glimmet.lock"}));
        QVERIFY(shown.isEmpty());
        QCOMPARE(hits(QStringLiteral("5(Glimmet*Add)")), 0);
        // Editing the query takes the message away.
        vm.setQuery(typed + "x");
        QCOMPARE(vm.queryProblem(), QString());
        // Two changes: the problem set when the action was triggered, and then cleared by the
        // edit.
        QCOMPARE(problems.size(), 2);
        return;
    }
    // For the row " vera\t" the expected name is "vera".
    const QString name = typed.trimmed();
    QCOMPARE(names(vm), QStringList({name}));
    QCOMPARE(userAt(vm, 0)->state(), UserViewModel::DoneState);
    QCOMPARE(made, QStringList({".glimmet.lock", ".glimmet.xml", name}));
    QCOMPARE(shown.size(), 1);
    // Row 0 for the new top row, and false: not highlighted, since the user was not followed
    // before.
    QCOMPARE(shown.first(), QVariantList({0, false}));
    QTRY_COMPARE(hits(QStringLiteral("5(Glimmet*Add)")), 1);
}

void TestMainViewModel::blankQueryCannotBeFollowed()
{
    MainViewModel vm(openOutputFolder());
    vm.setQuery(QStringLiteral(" \t "));
    QVERIFY(!vm.addUserAction()->isEnabled());
    // Calling addUser directly bypasses the disabled action, yet a blank query still adds nothing
    // and reports no problem.
    vm.addUser();
    QCOMPARE(vm.userList()->count(), 0);
    QCOMPARE(vm.queryProblem(), QString());
}

void TestMainViewModel::addressWithoutUserShowsWhy()
{
    // A page that holds no user at all.
    site().serve("/plain/", "text/html", "<html><body>nobody</body></html>");
    MainViewModel vm(openOutputFolder());
    QTRY_COMPARE_WITH_TIMEOUT(vm.state(), MainViewModel::DoneState, 10000);
    follow(vm, siteAddress("/plain/"));
    // The row keeps the address as its name, since the page never named anyone.
    QCOMPARE(names(vm), QStringList({siteAddress("/plain/")}));
    UserViewModel* row = userAt(vm, 0);
    QTRY_COMPARE_WITH_TIMEOUT(row->state(), UserViewModel::ErrorState, 20000);
    QCOMPARE(row->errorText(), QStringLiteral("No user was found at this address"));
    // Fetched once only, even though it turned out to hold no user.
    QCOMPARE(requestsFor("/plain/"), 1);
    // Counted for the person's action, whatever the page turned out to hold.
    QTRY_COMPARE(hits(QStringLiteral("5(Glimmet*Add)")), 1);

    // An address whose page did not arrive says why, not that it names nobody.
    sample_site::Fault gone;
    gone.status = 404;
    site().setFault("/gone/", gone);
    follow(vm, siteAddress("/gone/"));
    UserViewModel* failed = userAt(vm, 0);
    QTRY_COMPARE_WITH_TIMEOUT(failed->state(), UserViewModel::ErrorState, 20000);
    QCOMPARE(failed->errorText(), QStringLiteral("The site has no page at this address"));
    // errorDetail carries the HTTP status, while errorText states the problem in plain words.
    QVERIFY2(failed->errorDetail().contains("status 404"), qPrintable(failed->errorDetail()));
    site().clearFaults();
}

void TestMainViewModel::pastedAddressFetchedOffGuiThread()
{
    sample_site::Fault slow;
    // Holds back the headers of vera's list page for 1.5 seconds. The clock check below allows
    // under 1 second, so a fetch that blocked the GUI thread would fail it.
    slow.headerDelayMs = 1500;
    site().setFault(site().listPath("vera"), slow);
    MainViewModel vm(openOutputFolder());
    QTRY_COMPARE_WITH_TIMEOUT(vm.state(), MainViewModel::DoneState, 10000);

    QElapsedTimer clock;
    clock.start();
    const QString address = siteAddress(site().listPath("vera"));
    follow(vm, address);
    // The row shows at once, busy, while the page is on its way; typed names go in meanwhile.
    QCOMPARE(names(vm), QStringList({address}));
    UserViewModel* vera = userAt(vm, 0);
    QCOMPARE(vera->state(), UserViewModel::LoadState);
    follow(vm, QStringLiteral("ulla"));
    follow(vm, QStringLiteral("ULLA"));
    QVERIFY2(clock.elapsed() < 1000, "the GUI thread waited for the page");
    // ulla went on top, and "ULLA" matched her regardless of case, adding no row.
    QCOMPARE(names(vm), QStringList({"ulla", address}));
    // Each follow is counted when asked for, the address's before its page arrives.
    QTRY_COMPARE(hits(QStringLiteral("5(Glimmet*Add)")), 3);
    // Once the page has named her, her typed name finds that row, by the name found until
    // her load tells its user (it takes the page along, so that is soon).
    QTRY_VERIFY_WITH_TIMEOUT(vera->isUser(QStringLiteral("vera")), 20000);
    follow(vm, QStringLiteral("Vera"));
    // "Vera" matched the pasted row, so no third row was made.
    QCOMPARE(vm.userList()->count(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(names(vm), QStringList({"ulla", "vera"}), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(vera->state(), UserViewModel::DoneState, 20000);
    // The hit goes out in the background: her load no longer outlasts it.
    QTRY_COMPARE(hits(QStringLiteral("5(Glimmet*Add)")), 4);
    QVERIFY(drainLoads());

    // An address of a user already followed: that row updates and the pasted row goes.
    UserViewModel* ulla = userAt(vm, 0);
    QSignalSpy ullaStates(ulla, &UserViewModel::stateChanged);
    follow(vm, siteAddress(site().listPath("ulla")));
    // A third row appears at first for the pasted address and goes once its page names ulla.
    QCOMPARE(vm.userList()->count(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(names(vm), QStringList({"ulla", "vera"}), 20000);
    QVERIFY(!ullaStates.isEmpty());
    // The first state change ulla sees is into LoadState: she was asked to update.
    QCOMPARE(ullaStates.first().first().value<UserViewModel::State>(), UserViewModel::LoadState);
    QTRY_COMPARE(hits(QStringLiteral("5(Glimmet*Add)")), 5);
    QVERIFY(drainLoads());

    // Stopped while its page is read: the name, when it comes, starts nothing.
    follow(vm, address + "?stopped");
    UserViewModel* stopped = userAt(vm, 0);
    stopped->stopAction()->trigger();
    // Stopping moves the row to DoneState at once, although its page is still on its way.
    QCOMPARE(stopped->state(), UserViewModel::DoneState);
    QTRY_VERIFY_WITH_TIMEOUT(stopped->isUser(QStringLiteral("vera")), 20000);
    QCOMPARE(stopped->state(), UserViewModel::DoneState);
    // The page did name vera, but nothing started: the row stays done, is not merged, and the
    // count stays at 3.
    QCOMPARE(vm.userList()->count(), 3);
    QVERIFY(store::allFolderWork().idle());
    QVERIFY(drainLoads());

    // Gone before the page arrives: the late answer reaches nobody.
    sample_site::Fault late;
    late.headerDelayMs = 300;
    site().setFault(site().listPath("vera"), late);
    // droppedPosts is a process-wide counter, so a baseline is read while the window still exists.
    std::uint64_t dropped = 0;
    {
        // A folder of its own: the one above is still held by `vm`, and a window waits
        // for a folder it cannot lock.
        QTemporaryDir own;
        MainViewModel gone(openOutputFolder(own.path()));
        QTRY_COMPARE_WITH_TIMEOUT(gone.state(), MainViewModel::DoneState, 10000);
        follow(gone, siteAddress(site().listPath("vera")));
        dropped = toolkit::GuardedTarget::droppedPosts();
    }
    // The late answer arrives after gone is destroyed. Its post finds no receiver and is dropped,
    // which raises the counter past the baseline.
    QTRY_VERIFY_WITH_TIMEOUT(toolkit::GuardedTarget::droppedPosts() > dropped, 10000);
    site().clearFaults();
    QVERIFY(drainLoads());
}

// Typed and found names keep every character: a Latin-1 round trip would turn them into "?"
// and miss the user behind a pasted address.
void TestMainViewModel::namesBeyondLatin1()
{
    // Raw UTF-8 bytes. std::string carries them unchanged to the site, and QString::fromUtf8 turns
    // them into the typed name.
    const std::string name = "\xd0\xbf\xd1\x91\xd1\x82\xd1\x80_\xe5\x85\x89"; // пётр_光
    site().addUser(name, 2);
    const QString typed = QString::fromUtf8(name.c_str());
    MainViewModel vm(openOutputFolder());
    QTRY_COMPARE_WITH_TIMEOUT(vm.state(), MainViewModel::DoneState, 10000);
    follow(vm, typed);
    UserViewModel* user = userAt(vm, 0);
    QTRY_COMPARE_WITH_TIMEOUT(user->state(), UserViewModel::DoneState, 20000);
    QCOMPARE(user->name(), typed);
    QCOMPARE(photoIds(*user), site().photoIds(name));
    // The user's folder on disk is named with the same characters.
    QVERIFY(QDir(vm.outputPath() + "/" + typed).exists());

    follow(vm, siteAddress(site().listPath(name)));
    QTRY_COMPARE_WITH_TIMEOUT(vm.userList()->count(), 1, 20000);
    // The pasted address names the same user, so it merges into her row and one name remains.
    QCOMPARE(names(vm), QStringList({typed}));
    QTRY_COMPARE(hits(QStringLiteral("5(Glimmet*Add)")), 2);
}

void TestMainViewModel::thumbnailsReadWhenShown()
{
    {
        MainViewModel first(openOutputFolder());
        QTRY_COMPARE_WITH_TIMEOUT(first.state(), MainViewModel::DoneState, 10000);
        follow(first, QStringLiteral("anna"));
        QTRY_COMPARE_WITH_TIMEOUT(first.userList()->count(), 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(userAt(first, 0)->state(), UserViewModel::DoneState, 20000);
        // A photo fetched just now shows from the bytes the load fetched.
        auto* provider = static_cast<toolkit::ImageProvider*>(first.photos());
        const auto* fresh = userAt(first, 0)->photoList()->photoAt(0);
        QVERIFY(!fresh->photo().isEmpty());
        // Decodes from the bytes the load held in memory, right after the fetch.
        QVERIFY(!provider->requestImage(fresh->photo(), nullptr, QSize()).isNull());
        QVERIFY(drainLoads());
    }
    // Each thumbnail file now holds another picture: a start that had read them would show
    // the old ones.
    const QString thumbs =
        QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) + "/Glimmet/anna/.thumb.glimmet";
    const QStringList files = QDir(thumbs).entryList({"*.jpg"}, QDir::Files);
    // One thumbnail file per photo, two in all.
    QCOMPARE(files.size(), 2);
    for (const QString& name : files) {
        QFile file(thumbs + "/" + name);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Each file is overwritten with a green image, so a green result below can only come from
        // reading the file after this point.
        file.write(encodedImage(Qt::green));
    }

    MainViewModel vm(openOutputFolder());
    QTRY_COMPARE_WITH_TIMEOUT(vm.state(), MainViewModel::DoneState, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(vm.userList()->count(), 1, 10000);
    UserViewModel* anna = userAt(vm, 0);
    QTRY_COMPARE_WITH_TIMEOUT(anna->state(), UserViewModel::DoneState, 20000);
    auto* provider = static_cast<toolkit::ImageProvider*>(vm.photos());
    // No decodes at all after start-up: restoring the user read no thumbnail.
    QCOMPARE(provider->decodeCount(), 0);
    QCOMPARE(anna->photoList()->count(), 2);
    // Restored photos get their view objects only when a view asks for them.
    QVERIFY(anna->photoList()->findChildren<PhotoViewModel*>().isEmpty());
    for (int row = 0; row < anna->photoList()->count(); ++row) {
        const QString id = anna->photoList()->photoAt(row)->photo();
        QVERIFY(!id.isEmpty());
        QSize size;
        // The id is requested percent-encoded, as it would appear in an image address.
        const QImage image = provider->requestImage(QString::fromLatin1(QUrl::toPercentEncoding(id)), &size, QSize());
        QCOMPARE(size, QSize(16, 8));
        // Pixel (4, 4) must be strongly green and weakly red, which shows the overwritten file was
        // the one decoded.
        QVERIFY(qGreen(image.pixel(4, 4)) > 200 && qRed(image.pixel(4, 4)) < 60);
    }
}

void TestMainViewModel::unfollowWhileLoading()
{
    MainViewModel vm(openOutputFolder());
    QTRY_COMPARE_WITH_TIMEOUT(vm.state(), MainViewModel::DoneState, 10000);
    follow(vm, QStringLiteral("ulla"));
    QTRY_COMPARE_WITH_TIMEOUT(userAt(vm, 0)->state(), UserViewModel::DoneState, 20000);

    sample_site::Fault slow;
    slow.headerDelayMs = 1000;
    // Holds back xena's list page for 1 second, so she is still loading when she is removed.
    site().setFault(site().listPath("xena"), slow);
    follow(vm, QStringLiteral("xena"));
    follow(vm, QStringLiteral("vera"));
    QCOMPARE(names(vm), QStringList({"vera", "xena", "ulla"}));
    QPointer<UserViewModel> xena = userAt(vm, 1);
    QSignalSpy named(xena.data(), &UserViewModel::nameChanged);
    // Her name arriving shows she has a record in the store's list, which the unfollow must take
    // out again.
    QTRY_COMPARE_WITH_TIMEOUT(named.size(), 1, 10000); // its record is in the store's list
    QCOMPARE(xena->state(), UserViewModel::LoadState);

    xena->removeAction()->trigger();
    // commitUnfollow ends the undo period at once, so the row is destroyed now rather than after
    // the bar times out.
    vm.commitUnfollow();
    // The QPointer turning null proves the view model was deleted.
    QVERIFY(xena.isNull());
    QCOMPARE(names(vm), QStringList({"vera", "ulla"}));
    QVERIFY(drainLoads());
    QCOMPARE(names(vm), QStringList({"vera", "ulla"}));
    // xena's slow load did not put her back into the store after the unfollow; only ulla and vera
    // remain.
    QCOMPARE(storedNames(vm.outputPath()), std::string("ulla;vera;"));
}

// The row goes at once and comes back with its photos; nothing is fetched again, and the
// store lets the user go only when the undo bar has gone.
void TestMainViewModel::unfollowCanBeUndone()
{
    MainViewModel vm(openOutputFolder());
    QTRY_COMPARE_WITH_TIMEOUT(vm.state(), MainViewModel::DoneState, 10000);
    for (const char* name : {"ulla", "vera", "xena"}) {
        follow(vm, QString::fromLatin1(name));
        QTRY_COMPARE_WITH_TIMEOUT(userAt(vm, 0)->state(), UserViewModel::DoneState, 20000);
    }
    QVERIFY(drainLoads());
    // After three follows, newest first, xena is row 0, vera row 1 and ulla row 2.
    QPointer<UserViewModel> vera = userAt(vm, 1);
    QPointer<UserViewModel> ulla = userAt(vm, 2);
    const auto veraPhotos = photoIds(*vera);
    // Cleared so that the undo can be shown to fetch nothing.
    site().clearRequests();
    QSignalSpy undo(&vm, &MainViewModel::undoChanged);

    vera->removeAction()->trigger();
    ulla->removeAction()->trigger(); // a double click lands on the next row
    QCOMPARE(names(vm), QStringList({"xena"}));
    // Both names join one undo text, in the order they were removed.
    QCOMPARE(vm.undoText(), QStringLiteral("Unfollowed vera, ulla"));
    // undoChanged fires once per removal.
    QCOMPARE(undo.size(), 2);
    // The store still holds all three users while the undo is possible.
    QCOMPARE(storedNames(vm.outputPath()), std::string("ulla;vera;xena;"));

    vm.undoUnfollow();
    QCOMPARE(names(vm), QStringList({"xena", "vera", "ulla"}));
    // The undo brings back the very same objects, in their old rows.
    QCOMPARE(userAt(vm, 1), vera.data());
    QCOMPARE(photoIds(*vera), veraPhotos);
    QCOMPARE(vm.undoText(), QString());
    QVERIFY(drainLoads());
    // No request at all since the clear: the photos came back with the objects.
    QVERIFY(site().requests().empty());

    // Following the name again while the bar shows is an undo of that user.
    vera->removeAction()->trigger();
    // Following "Vera" while her removal waits in the undo bar revives the same object instead of
    // making a new one.
    follow(vm, QStringLiteral("Vera"));
    QCOMPARE(names(vm), QStringList({"xena", "vera", "ulla"}));
    QCOMPARE(userAt(vm, 1), vera.data());
    QCOMPARE(vm.undoText(), QString());
    QVERIFY(drainLoads());

    vera->removeAction()->trigger();
    vm.commitUnfollow();
    QVERIFY(vera.isNull());
    QCOMPARE(vm.undoText(), QString());
    QVERIFY(drainLoads());
    QCOMPARE(storedNames(vm.outputPath()), std::string("ulla;xena;"));
    vm.undoUnfollow(); // too late: nothing comes back
    QCOMPARE(names(vm), QStringList({"xena", "ulla"}));

    // The bar goes by itself.
    ulla->removeAction()->trigger();
    // The bar times out after undoPeriodMs, and the wait allows three periods for a slow run.
    QTRY_VERIFY_WITH_TIMEOUT(ulla.isNull(), MainViewModel::undoPeriodMs * 3);
    QVERIFY(drainLoads());
    // Once the bar timed out, the store let ulla go as well.
    QCOMPARE(storedNames(vm.outputPath()), std::string("xena;"));
}

void TestMainViewModel::destroyedWhileLoading()
{
    sample_site::Fault slow;
    slow.headerDelayMs = 1000;
    // Holds back anna's list page for 1 second, so the window is destroyed while her load runs.
    site().setFault(site().listPath("anna"), slow);
    QString folder;
    {
        MainViewModel vm(openOutputFolder());
        folder = vm.outputPath();
        follow(vm, QStringLiteral("anna"));
        follow(vm, QStringLiteral("bert"));
        // Waits until both rows exist, with bert on top.
        QTRY_VERIFY_WITH_TIMEOUT(userAt(vm, 0)->name() == "bert" && userAt(vm, 1)->name() == "anna", 10000);
        QCOMPARE(userAt(vm, 1)->state(), UserViewModel::LoadState);
    }
    // The loads run on without anybody to report to, and what they finish is stored.
    QVERIFY(drainLoads());
    const std::string stored = storedNames(folder);
    // Either order is accepted, since this test does not fix the order in which the two users are
    // recorded.
    QVERIFY(stored == "anna;bert;" || stored == "bert;anna;");
}

void TestMainViewModel::restoredUsersThenRefresh()
{
    {
        MainViewModel first(openOutputFolder());
        QTRY_COMPARE_WITH_TIMEOUT(first.state(), MainViewModel::DoneState, 10000);
        follow(first, QStringLiteral("anna"));
        QTRY_COMPARE_WITH_TIMEOUT(userAt(first, 0)->state(), UserViewModel::DoneState, 20000);
        follow(first, QStringLiteral("bert"));
        QTRY_COMPARE_WITH_TIMEOUT(userAt(first, 0)->state(), UserViewModel::DoneState, 20000);
        QVERIFY(drainLoads());
    }
    // One more photo for anna while no window is open, so the next start finds exactly one new
    // photo.
    site().addPhotos("anna", 1);

    MainViewModel vm(openOutputFolder());
    QAbstractItemModelTester tester(qobject_cast<QAbstractItemModel*>(vm.userListModel()),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy started(&vm, &MainViewModel::stateChanged);
    QTRY_COMPARE_WITH_TIMEOUT(vm.state(), MainViewModel::DoneState, 10000);
    // Start-up changes state only once, ending in DoneState.
    QCOMPARE(started.size(), 1);
    // Both restored rows exist as soon as start-up is done, before their names need to have
    // arrived.
    QCOMPARE(vm.userList()->count(), 2);
    // Each name arrives with its own replay.
    QTRY_COMPARE(names(vm), QStringList({"bert", "anna"}));
    UserViewModel* anna = userAt(vm, 1);
    UserViewModel* bert = userAt(vm, 0);
    QTRY_COMPARE_WITH_TIMEOUT(anna->state(), UserViewModel::DoneState, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(bert->state(), UserViewModel::DoneState, 20000);
    QCOMPARE(photoIds(*anna), site().photoIds("anna"));
    // Only the photo added while the window was closed is new, and it sits at the top of anna's
    // grid.
    QCOMPARE(newMarks(*anna), std::vector<bool>({true, false, false}));
    QCOMPARE(newMarks(*bert), std::vector<bool>({false, false}));

    follow(vm, QStringLiteral("ulla"));
    // A new follow goes above the restored rows.
    QCOMPARE(names(vm), QStringList({"ulla", "bert", "anna"}));
}

void TestMainViewModel::unreadableStoreEndsStartUp()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) + "/Glimmet";
    QVERIFY(QDir().mkpath(folder));
    QFile store(folder + "/.glimmet.xml");
    QVERIFY(store.open(QIODevice::WriteOnly));
    // Truncated XML. Start-up must still reach DoneState, with no users.
    store.write("<?xml version=\"1.0\"?><not a store");
    store.close();

    MainViewModel vm(openOutputFolder());
    QSignalSpy started(&vm, &MainViewModel::stateChanged);
    // Still InitState right after construction: the store has not been read yet.
    QCOMPARE(vm.state(), MainViewModel::InitState);
    QTRY_COMPARE_WITH_TIMEOUT(vm.state(), MainViewModel::DoneState, 10000);
    // The failure ends start-up with a single state change.
    QCOMPARE(started.size(), 1);
    QCOMPARE(vm.userList()->count(), 0);
}

void TestMainViewModel::storeThatCannotBeReadIsToldAndKept()
{
    // A folder where the store should be opens but cannot be read, for root too.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) + "/Glimmet";
    const QString store = folder + "/.glimmet.xml";
    // mkpath makes .glimmet.xml itself a directory, and the file inside keeps it from being empty.
    QVERIFY(QDir().mkpath(store));
    QFile inside(store + "/inside");
    QVERIFY(inside.open(QIODevice::WriteOnly));
    inside.close();

    MainViewModel vm(openOutputFolder());
    QSignalSpy messages(&vm, &MainViewModel::messageReceived);
    QTRY_COMPARE_WITH_TIMEOUT(vm.state(), MainViewModel::DoneState, 10000);
    QTRY_COMPARE(messages.size(), 1);
    // The single message names the store's path.
    QVERIFY2(messages.at(0).at(0).toString().contains(store), qPrintable(messages.at(0).at(0).toString()));

    follow(vm, QStringLiteral("ulla"));
    QTRY_COMPARE_WITH_TIMEOUT(userAt(vm, 0)->state(), UserViewModel::DoneState, 20000);
    QVERIFY(drainLoads());
    // After a follow and its save, the directory and its content are still in place.
    QVERIFY(QFileInfo(store).isDir());
    QVERIFY(QFile::exists(store + "/inside"));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             QStringList({".glimmet.lock"})); // nothing copied aside
    // Saving after the follow did not produce a second message.
    QCOMPARE(messages.size(), 1);
}

void TestMainViewModel::failedSaveIsToldAndRetried()
{
    // Short back-off, 20 ms up to 100 ms, so retries happen within the test; the last line puts
    // back 1 second and 60 seconds.
    store::setStoreSaveBackOff(std::chrono::milliseconds(20), std::chrono::milliseconds(100));
    MainViewModel vm(openOutputFolder());
    QSignalSpy messages(&vm, &MainViewModel::messageReceived);
    QTRY_COMPARE_WITH_TIMEOUT(vm.state(), MainViewModel::DoneState, 10000);
    // The store's name taken by a folder: every save fails, for root too.
    const QString store = vm.outputPath() + "/.glimmet.xml";
    QVERIFY(QDir().mkpath(store + "/inside"));

    follow(vm, QStringLiteral("vera"));
    // The first failed save produces one message.
    QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, 20000);
    QVERIFY2(messages.at(0).at(0).toString().contains(store), qPrintable(messages.at(0).at(0).toString()));

    // Removing the directory lets a later retry succeed without any new action from the test.
    QVERIFY(QDir(store).removeRecursively());
    QTRY_COMPARE_WITH_TIMEOUT(storedNames(vm.outputPath()), std::string("vera;"), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(userAt(vm, 0)->state(), UserViewModel::DoneState, 20000);
    QVERIFY(drainLoads());
    // The repeated failures before that were reported once only.
    QCOMPARE(messages.size(), 1);
    store::setStoreSaveBackOff(std::chrono::seconds(1), std::chrono::seconds(60));
}

void TestMainViewModel::unfollowThenFollowAgainKeepsPicturesWhole()
{
    site().addUser("wren", 6);
    const auto ids = site().photoIds("wren");
    // Pictures arrive in pieces, so that the first follow's transfers still run when the
    // second follow asks for the same files.
    sample_site::Fault trickle;
    // Each large picture is served 1024 bytes at a time, with 10 ms between the pieces.
    trickle.trickleMs = 10;
    trickle.trickleBytes = 1024;
    for (const auto& id : ids)
        site().setFault(site().largePicturePath(id), trickle);

    MainViewModel vm(openOutputFolder());
    QTRY_COMPARE_WITH_TIMEOUT(vm.state(), MainViewModel::DoneState, 10000);
    follow(vm, QStringLiteral("wren"));
    QPointer<UserViewModel> first = userAt(vm, 0);
    // Two photos in the grid mean the first follow's transfers are running when it is cancelled.
    QTRY_VERIFY_WITH_TIMEOUT(first->photoList()->count() >= 2, 20000);
    first->removeAction()->trigger();
    vm.commitUnfollow();
    QVERIFY(first.isNull());
    // The second follow asks for the same files while the earlier transfers may still be writing
    // them.
    follow(vm, QStringLiteral("wren"));
    QCOMPARE(names(vm), QStringList({"wren"}));
    QTRY_COMPARE_WITH_TIMEOUT(userAt(vm, 0)->state(), UserViewModel::DoneState, 30000);
    QVERIFY(drainLoads());
    site().clearFaults();

    QCOMPARE(storedNames(vm.outputPath()), std::string("wren;"));
    const QString pictures = vm.outputPath() + "/wren";
    QStringList expected;
    for (const auto& id : ids) {
        QFile picture(pictures + "/" + QString::fromStdString(id) + ".jpg");
        QVERIFY(picture.open(QIODevice::ReadOnly));
        // Every file must equal the site's picture byte for byte.
        QVERIFY2(picture.readAll().toStdString() == site().largePictureBytes(id), id.c_str());
        expected << QString::fromStdString(id) + ".jpg";
    }
    expected.sort();
    // Hidden files are listed too, so any partial or temporary file left behind would break the
    // match with the six pictures.
    QCOMPARE(QDir(pictures).entryList(QDir::Files | QDir::Hidden), expected);
    // The thumbnail folder holds one file of the same name for each picture.
    QCOMPARE(QDir(pictures + "/.thumb.glimmet").entryList(QDir::Files | QDir::Hidden), expected);
}

void TestMainViewModel::outputFolderIsMadeAgain()
{
    MainViewModel vm(openOutputFolder());
    const QString expected = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) + "/Glimmet";
    QCOMPARE(vm.outputPath(), expected);
    QVERIFY(QDir(expected).exists());
    QTRY_COMPARE_WITH_TIMEOUT(vm.state(), MainViewModel::DoneState, 10000);
    // The folder is removed after start-up, and the property still reports the same path.
    QVERIFY(QDir(expected).removeRecursively());
    QCOMPARE(vm.property("outputPath").toString(), expected);
    follow(vm, QStringLiteral("anna"));
    // No QTRY: the follow itself makes the folder again before it returns.
    QVERIFY(QDir(expected).exists());
}

// The window's --output: everything goes there, nothing into the pictures folder.
void TestMainViewModel::chosenOutputFolder()
{
    QTemporaryDir temporary;
    const QString chosen = temporary.filePath(QStringLiteral("chosen"));
    {
        // The path is given with "elsewhere/..", and the view model reports it resolved to the
        // chosen folder.
        MainViewModel vm(openOutputFolder(outputFolderPath(temporary.path() + "/elsewhere/../chosen")));
        QCOMPARE(vm.outputPath(), chosen);
        QTRY_COMPARE_WITH_TIMEOUT(vm.state(), MainViewModel::DoneState, 10000);
        follow(vm, QStringLiteral("anna"));
        QTRY_COMPARE_WITH_TIMEOUT(userAt(vm, 0)->state(), UserViewModel::DoneState, 20000);
        QVERIFY(drainLoads());
    }
    QCOMPARE(storedNames(chosen), std::string("anna;"));
    // One .jpg per photo of anna on the site.
    QCOMPARE(QDir(chosen + "/anna").entryList({"*.jpg"}).size(), qsizetype(site().photoIds("anna").size()));
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    QVERIFY(!QDir(pictures + "/Glimmet/anna").exists());
}

void TestMainViewModel::firstAdvertisementStopsRequests()
{
    // Wait for the service to have its feed, without a view model listening yet.
    QSignalSpy probe(feedback::Advertisement::get(), &feedback::Advertisement::retrieved);
    // Each try asks the service to retrieve and waits up to 2 seconds for its retrieved signal.
    // The comma operator makes the retrieve part of the condition QTRY repeats, and the result
    // counts an emission that came before the wait began.
    QTRY_VERIFY_WITH_TIMEOUT(
        (feedback::Advertisement::get()->retrieve(QString()), probe.wait(2000) || !probe.isEmpty()), 20000);
    // Every request of the probe has been answered before the view model listens.
    QTRY_COMPARE(probe.size(), requestsFor("/banner.jpg"));
    QTRY_COMPARE(pendingAdRequests(), 0);
    site().clearRequests();

    MainViewModel vm(openOutputFolder());
    QSignalSpy shown(&vm, &MainViewModel::advertisementReceived);
    QTRY_COMPARE_WITH_TIMEOUT(vm.state(), MainViewModel::DoneState, 10000);
    follow(vm, QStringLiteral("ulla"));
    // The first follow brings one advertisement.
    QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 10000);
    QVERIFY(vm.lastAd().valid);
    QCOMPARE(vm.lastAd().id, QStringLiteral("feed-ad"));
    QCOMPARE(requestsFor("/banner.jpg"), 1);
    // The third argument is the image id the view asks the banner provider for.
    QCOMPARE(shown.first().at(2).toString(), QStringLiteral("banner"));

    QTRY_COMPARE(pendingAdRequests(), 0);
    // Asking starts a request at once, so none started is none asked for.
    follow(vm, QStringLiteral("vera"));
    // The follow started no new request: once an ad has been shown, no more are asked for.
    QCOMPARE(pendingAdRequests(), 0);
    follow(vm, QStringLiteral("ULLA"));
    QCOMPARE(pendingAdRequests(), 0);
    QTRY_COMPARE(hits(QStringLiteral("5(Glimmet*Add)")), 3);
    QCOMPARE(requestsFor("/banner.jpg"), 1);
    // Still one banner fetch and one ad shown, although three follows were counted.
    QCOMPARE(shown.size(), 1);
}

void TestMainViewModel::advertisementShownAndClicked()
{
    MainViewModel vm(openOutputFolder());
    QSignalSpy shown(&vm, &MainViewModel::advertisementReceived);
    auto* service = feedback::Advertisement::get();
    // Nothing has been received yet, so nothing is opened.
    vm.showAdvertisement(); // nothing yet
    QCOMPARE(sink_.opened.size(), 0);

    feedback::Ad invalid;
    invalid.url = QStringLiteral("http://127.0.0.1:9/never");
    // The service's signal is emitted directly; an ad that is not valid is ignored and not kept.
    emit service->retrieved(invalid);
    QCOMPARE(shown.size(), 0);
    QVERIFY(!vm.lastAd().valid);

    QPixmap picture(12, 10);
    picture.fill(Qt::red);
    // The text reaches the view as the feed wrote it, markup and all, for plain showing.
    feedback::Ad first{true, QStringLiteral("a-1"), QStringLiteral("http://127.0.0.1:9/a?x=%2"),
                       QStringLiteral("Save %1 <b>today</b><img src=\"http://127.0.0.1:9/i.png\">"), picture};
    emit service->retrieved(first);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.last().at(0).toString(), first.url);
    QCOMPARE(shown.last().at(1).toString(), first.text);
    QCOMPARE(shown.last().at(2).toString(), QStringLiteral("banner"));
    QSize size;
    // The banner provider serves the ad's pixmap under the id "banner", at the pixmap's own 12 by
    // 10 size.
    QCOMPARE(static_cast<toolkit::ImageProvider*>(vm.banners())
                 ->requestPixmap(QStringLiteral("banner"), &size, QSize())
                 .size(),
             QSize(12, 10));
    // The show hit carries the ad's id.
    QTRY_COMPARE(hits(QStringLiteral("5(Advertisement*Show*a-1)")), 1);

    // A newer one replaces it, also without a picture.
    feedback::Ad second{true, QStringLiteral("b-2"), QStringLiteral("https://127.0.0.1:9/b"), QStringLiteral("Other"),
                        QPixmap()};
    emit service->retrieved(second);
    // With no pixmap, the image id is empty and the provider has no banner.
    QCOMPARE(shown.last().at(2).toString(), QString());
    QVERIFY(static_cast<toolkit::ImageProvider*>(vm.banners())
                ->requestPixmap(QStringLiteral("banner"), &size, QSize())
                .isNull());
    vm.showAdvertisement();
    // Only the current ad's address is opened.
    QCOMPARE(sink_.opened, QList<QUrl>({QUrl(second.url)}));
    QTRY_COMPARE(hits(QStringLiteral("5(Advertisement*Click*b-2)")), 1);

    // A feed must not make the program open a local file; the click still counts.
    feedback::Ad local{true, QStringLiteral("c-3"), QStringLiteral("file:///etc/passwd"), QStringLiteral("x"),
                       QPixmap()};
    emit service->retrieved(local);
    vm.showAdvertisement();
    // Still one entry: the file address was not opened.
    QCOMPARE(sink_.opened.size(), 1);
    // No QTRY here; waiting for the background tasks makes sure the click hit has gone out before
    // it is counted.
    QVERIFY(feedback::waitForBackgroundTasks(std::chrono::seconds(10)));
    QCOMPARE(hits(QStringLiteral("5(Advertisement*Click*c-3)")), 1);
}

void TestMainViewModel::receiveUpdateCopiesAnswer_data()
{
    QTest::addColumn<bool>("incoming");
    QTest::addColumn<int>("viewAnswer"); // -1: the view leaves it alone
    QTest::addColumn<bool>("result");
    // Each row gives the value passed in, what the view writes, and the value expected back in the
    // bool passed by reference.
    QTest::newRow("view says yes") << false << 1 << true;
    QTest::newRow("view says no") << true << 0 << false;
    QTest::newRow("view silent keeps true") << true << -1 << true;
    QTest::newRow("view silent keeps false") << false << -1 << false;
}

void TestMainViewModel::receiveUpdateCopiesAnswer()
{
    QFETCH(bool, incoming);
    QFETCH(int, viewAnswer);
    QFETCH(bool, result);
    MainViewModel vm(openOutputFolder());
    QString seen;
    // Starts opposite to incoming, so the check below proves the handler really read the value.
    bool seenIncoming = !incoming;
    // The view answers from JavaScript, which writes only declared properties.
    QQmlEngine engine;
    // A JavaScript function that writes needUpdate; it takes effect only if that is a declared
    // property of the answer object.
    QJSValue answerFromView = engine.evaluate(QStringLiteral("(function(o, v) { o.needUpdate = v; })"));
    connect(&vm, &MainViewModel::updateReceived, this, [&](const QString& message, QObject* answer) {
        seen = message;
        // The answer object carries the incoming value before the view writes anything.
        seenIncoming = answer->property("needUpdate").toBool();
        if (viewAnswer >= 0)
            answerFromView.call({engine.newQObject(answer), QJSValue(viewAnswer == 1)});
    });
    bool needUpdate = incoming;
    // needUpdate is passed by reference, and whatever the view left on the answer object comes
    // back in it.
    vm.receiveUpdate(QStringLiteral("1.0.2 is out"), needUpdate);
    QCOMPARE(seen, QStringLiteral("1.0.2 is out"));
    QCOMPARE(seenIncoming, incoming);
    QCOMPARE(needUpdate, result);
}

void TestMainViewModel::receiveMessageIsRelayed()
{
    MainViewModel vm(openOutputFolder());
    QSignalSpy messages(&vm, &MainViewModel::messageReceived);
    vm.receiveMessage(QStringLiteral("hello"));
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().first().toString(), QStringLiteral("hello"));
    vm.alert(); // no window: flags nothing, must not fail
}

void TestMainViewModel::qmlRegistration_data()
{
    QTest::addColumn<QString>("type");
    QTest::newRow("main") << QStringLiteral("MainViewModel");
    QTest::newRow("user") << QStringLiteral("UserViewModel");
    QTest::newRow("photo") << QStringLiteral("PhotoViewModel");
}

void TestMainViewModel::qmlRegistration()
{
    QFETCH(QString, type);
    QQmlEngine engine;
    QQmlComponent creating(&engine);
    // Making an instance of the registered type from QML is expected to fail.
    creating.setData(("import QtQml\nimport Application 1.0\n" + type + " {}\n").toUtf8(), QUrl());
    QVERIFY(creating.isError());
    // The error text names the type that cannot be made.
    QVERIFY2(creating.errorString().contains("Cant'create " + type + "!"), qPrintable(creating.errorString()));

    // The enumerations are reachable through the registrations.
    QQmlComponent naming(&engine);
    naming.setData("import QtQml\nimport Application 1.0\nQtObject {\n"
                   "  property int a: UserViewModel.ErrorState\n"
                   "  property int b: UserViewModel.EmptyError\n"
                   "  property int c: MainViewModel.DoneState\n}\n",
                   QUrl());
    std::unique_ptr<QObject> object(naming.create());
    QVERIFY2(object, qPrintable(naming.errorString()));
    // The enumerations are checked as numbers, so a reordering of their values is caught.
    QCOMPARE(object->property("a").toInt(), 3);
    QCOMPARE(object->property("b").toInt(), 2);
    QCOMPARE(object->property("c").toInt(), 1);
}

void TestMainViewModel::metaObjectOrder()
{
    // Starting from the offsets lists only MainViewModel's own properties and methods, not those
    // of its base classes.
    const QMetaObject& meta = MainViewModel::staticMetaObject;
    QStringList properties;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        properties << QString::fromLatin1(meta.property(i).name());
    QCOMPARE(properties, QStringList({"banners", "photos", "userListModel", "query", "outputPath", "state",
                                      "addUserAction", "queryProblem", "undoText"}));
    QStringList methods;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        methods << QString::fromLatin1(meta.method(i).methodSignature());
    // Signals come first, then slots, each in declaration order; any change of order or signature
    // breaks this list.
    QCOMPARE(methods, QStringList({"queryChanged(QString)", "stateChanged(brevane::viewmodel::MainViewModel::State)",
                                   "messageReceived(QString)", "updateReceived(QString,QObject*)",
                                   "advertisementReceived(QString,QString,QString)", "queryProblemChanged(QString)",
                                   "undoChanged()", "userShown(int,bool)", "addUser()", "receiveMessage(QString)",
                                   "receiveUpdate(QString,bool&)", "alert(QString)", "alert()",
                                   "onItemRemoveTriggered()", "onAdvertisementReceived(brevane::feedback::Ad)",
                                   "showAdvertisement()", "undoUnfollow()", "commitUnfollow()"}));
}

int main(int argc, char** argv)
{
    // The home is isolated before QApplication exists and before anything asks for standard
    // locations. startSite then overwrites the site address variables that isolateHome only set as
    // defaults.
    isolateHome();
    startSite();
    // A full QApplication, since the tests use QPixmap, which needs a GUI application.
    QApplication app(argc, argv);
    TestMainViewModel test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainviewmodel.moc"
