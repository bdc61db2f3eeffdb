/*
 * Tests a notification service that fetches an XML feed from a local sample site. The service
 * shows the feed's message when its id is new, and otherwise offers an update whose entry names
 * this platform. It opens the update's page only when the listener agrees and the page is a web
 * address. init gives each test fresh settings, a freshly started site and a new URL recorder.
 * run() serves one feed body, builds the service and collects its signals until one
 * NotificationEvent arrives or the wait ends. The last date and common id kept in QSettings carry
 * state from one run to the next within a test, so tests move the date back with yesterday() to
 * allow another check.
 */
#include "ui/toolkit/platform.h"
#include "ui/feedback/notification.h"
#include "ui/feedback/notificationevent.h"
#include "testsupport.h"
#include "testing/sample-site/sample_site.h"

#include <QCoreApplication>
#include <QDate>
#include <QSettings>
#include <QTest>

#include <memory>

using brevane::feedback::Notification;

namespace {

const char feedPath[] = "/files/notification/glimmet.xml";
const QString lastDateKey = QStringLiteral("Notification/lastDate");
const QString commonIdKey = QStringLiteral("Notification/commonId");

// The toolkit's platform name, used as an entry's name so that the entry matches this machine.
std::string platform()
{
    return brevane::toolkit::Platform().platform().toStdString();
}

// Values are pasted in without XML escaping, so callers pass only text free of markup characters.
std::string update(const std::string& name, const std::string& version, const std::string& url)
{
    return "<entry name=\"" + name + "\"><message>Update to " + version + "</message><version>" + version +
           "</version><url>" + url + "</url></entry>";
}

// `updates` is a run of already built entries, placed as they are inside the update element.
std::string feed(const std::string& id, const std::string& message, const std::string& updates)
{
    return "<notification><id>" + id + "</id><message>" + message + "</message><update>" + updates +
           "</update></notification>";
}

// What one run() saw; examined is true only when the NotificationEvent arrived before the wait
// ended.
struct Outcome {
    bool examined = false; // the feed reached the service
    QStringList messages;
    QStringList offers;
};

} // namespace

class NotificationTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void firstStartThenNextDay();
    void sameDayDoesNothing();
    void versionsComparedAsText_data();
    void versionsComparedAsText();
    void platformNamesExact();
    void emptyMessageFallsThrough();
    void unreachableFeedChangesNothing();
    void otherRootCountsAsExamined();
    void indentedMessageKept();
    void updatePageMustBeWeb();
    void goneBeforeTheFeedArrives();

private:
    Outcome run(const std::string& body, bool answer = false, int waitMs = 10000);
    // Stamps the last check as a day ago, so the next run counts as a new day rather than a second
    // check today.
    void yesterday() { QSettings().setValue(lastDateKey, QDate::currentDate().addDays(-1)); }

    std::unique_ptr<sample_site::SampleSite> site;
    std::unique_ptr<UrlRecorder> urls;
};

void NotificationTest::initTestCase()
{
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.1.50"));
}

void NotificationTest::init()
{
    // Runs before every test; unreachableFeedChangesNothing relies on this to start with no
    // lastDate key.
    useTestSettings();
    site = std::make_unique<sample_site::SampleSite>();
    site->start();
    urls.reset(); // the old recorder drops the handlers when it goes
    // Created only once the old recorder is gone, so the old one dropping its handlers cannot undo
    // this one's.
    urls = std::make_unique<UrlRecorder>();
}

Outcome NotificationTest::run(const std::string& body, bool answer, int waitMs)
{
    // Served before the service is built, because building it starts the request
    // (goneBeforeTheFeedArrives sees the request while the service exists).
    site->serve(feedPath, "text/xml", body);
    Outcome outcome;
    Notification service(qs(site->base() + feedPath), QStringLiteral("Kestro Glimmet 1.0.1.50, linux-64"));
    // Counts the NotificationEvents posted to this service; run() treats exactly one as the feed
    // having been examined.
    EventCounter arrived(&service, brevane::feedback::NotificationEvent::type());
    connect(&service, &Notification::messageReceived, this,
            [&](const QString& message) { outcome.messages << message; });
    // needUpdate is an out parameter: setting it to `answer` decides whether the update page gets
    // opened.
    connect(&service, &Notification::updateReceived, this, [&](const QString& message, bool& needUpdate) {
        outcome.offers << message;
        needUpdate = answer;
    });
    // qWaitFor gives false when waitMs passes first; the handlers write into `outcome` by
    // reference, which is why it is returned only after the wait.
    outcome.examined = QTest::qWaitFor([&] { return arrived.count == 1; }, waitMs);
    return outcome;
}

void NotificationTest::firstStartThenNextDay()
{
    const std::string body = feed("7", "Hello", update(platform(), "1.0.2.0", "http://x.test/new"));
    Outcome first = run(body, true);
    QVERIFY(first.examined);
    QCOMPARE(first.messages, QStringList{QStringLiteral("Hello")});
    QVERIFY(first.offers.isEmpty());
    QCOMPARE(QSettings().value(commonIdKey).toString(), QStringLiteral("7"));
    QCOMPARE(QSettings().value(lastDateKey).toDate(), QDate::currentDate());
    QVERIFY(urls->opened.isEmpty());

    yesterday();
    Outcome next = run(body, true);
    QVERIFY(next.messages.isEmpty());
    QCOMPARE(next.offers, QStringList{QStringLiteral("Update to 1.0.2.0")});
    QCOMPARE(urls->opened, QList<QUrl>{QUrl(QStringLiteral("http://x.test/new"))});

    // Declining opens nothing.
    yesterday();
    // Cleared so that the decline check sees only what the third run opens.
    urls->opened.clear();
    QCOMPARE(run(body, false).offers.size(), 1);
    QVERIFY(urls->opened.isEmpty());
}

// The feed is still fetched (examined), but on a day already checked nothing is shown or offered
// and no id is stored.
void NotificationTest::sameDayDoesNothing()
{
    QSettings().setValue(lastDateKey, QDate::currentDate());
    const Outcome outcome = run(feed("7", "Hello", update(platform(), "9.0.0.0", "http://x.test/")), true);
    QVERIFY(outcome.examined);
    QVERIFY(outcome.messages.isEmpty() && outcome.offers.isEmpty());
    QVERIFY(!QSettings().contains(commonIdKey));

    // A clock set back counts the same way.
    QSettings().setValue(lastDateKey, QDate::currentDate().addDays(3));
    QVERIFY(run(feed("8", "Hello", "")).messages.isEmpty());
}

void NotificationTest::versionsComparedAsText_data()
{
    QTest::addColumn<QString>("offered");
    QTest::addColumn<bool>("offer");
    QTest::newRow("1.0.1.6 is newer") << "1.0.1.6" << true;
    QTest::newRow("1.0.2.0 is newer") << "1.0.2.0" << true;
    QTest::newRow("1.0.1.100 is not") << "1.0.1.100" << false;
    QTest::newRow("the same is not") << "1.0.1.50" << false;
    // An element with a name and message but no version or url; the row expects no offer.
    QTest::newRow("default 0.0.0.0") << "" << false;
}

void NotificationTest::versionsComparedAsText()
{
    QFETCH(QString, offered);
    QFETCH(bool, offer);
    // The stored id equals the feed's id 7, so the message is skipped and the update branch is
    // reached.
    QSettings().setValue(commonIdKey, QStringLiteral("7"));
    const std::string entry = offered.isEmpty() ? "<e name=\"" + platform() + "\"><message>m</message></e>"
                                                : update(platform(), offered.toStdString(), "http://x.test/");
    QCOMPARE(run(feed("7", "Hello", entry)).offers.size(), offer ? 1 : 0);
}

void NotificationTest::platformNamesExact()
{
    QSettings().setValue(commonIdKey, QStringLiteral("7"));
    std::string upper = platform();
    // The same name with its first letter in upper case must not match.
    upper[0] = static_cast<char>(std::toupper(upper[0]));
    // Picks whichever of linux-32 and linux-64 this machine is not.
    const std::string other = platform().find("-64") != std::string::npos ? "linux-32" : "linux-64";
    QVERIFY(
        run(feed("7", "Hello", update(upper, "9.0.0.0", "http://x.test/") + update(other, "9.0.0.0", "http://x.test/")))
            .offers.isEmpty());

    // Needed because the run above stamped today's date.
    yesterday();
    // Two matching entries: only the first one's page may be opened.
    run(feed("7", "Hello",
             update(platform(), "9.0.0.0", "http://x.test/first") +
                 update(platform(), "9.0.0.1", "http://x.test/second")),
        true);
    QCOMPARE(urls->opened, QList<QUrl>{QUrl(QStringLiteral("http://x.test/first"))});
}

// Stored id 6 differs from the feed's 7, but the message is empty, so the update is offered
// instead and the stored id stays 6.
void NotificationTest::emptyMessageFallsThrough()
{
    QSettings().setValue(commonIdKey, QStringLiteral("6"));
    const Outcome outcome = run(feed("7", "", update(platform(), "9.0.0.0", "http://x.test/")));
    QVERIFY(outcome.messages.isEmpty());
    QCOMPARE(outcome.offers.size(), 1);
    QCOMPARE(QSettings().value(commonIdKey).toString(), QStringLiteral("6"));
}

// A 404 answer is not an examined feed: no event and no date stored, so a later start on the same
// day tries again.
void NotificationTest::unreachableFeedChangesNothing()
{
    sample_site::Fault fault;
    fault.status = 404;
    site->setFault(feedPath, fault);
    // The shorter 1000 ms wait, since no event is expected.
    const Outcome outcome = run(feed("7", "Hello", ""), false, 1000);
    // Confirms the request was really made, so the missing event is not down to a fetch that never
    // started.
    QVERIFY(waitForRequest(*site, feedPath));
    QVERIFY(!outcome.examined);
    QVERIFY(!QSettings().contains(lastDateKey));

    // Tried again at the next start the same day.
    site->clearFaults();
    QCOMPARE(run(feed("7", "Hello", "")).messages.size(), 1);
}

// A document with another root still counts as examined: nothing is shown, but today's date is
// stored, so no retry today.
void NotificationTest::otherRootCountsAsExamined()
{
    const Outcome outcome = run("<news><id>7</id><message>Hello</message></news>");
    QVERIFY(outcome.examined);
    QVERIFY(outcome.messages.isEmpty() && outcome.offers.isEmpty());
    QCOMPARE(QSettings().value(lastDateKey).toDate(), QDate::currentDate());
}

// The UTF-8 bytes come out as the matching characters, and the whitespace around the text is kept,
// not trimmed.
void NotificationTest::indentedMessageKept()
{
    const Outcome outcome = run(feed("7", "\n    Hello, \xC3\xA9t\xC3\xA9\n  ", ""));
    QCOMPARE(outcome.messages, QStringList{QStringLiteral("\n    Hello, été\n  ")});
}

void NotificationTest::updatePageMustBeWeb()
{
    QSettings().setValue(commonIdKey, QStringLiteral("7"));
    // Each of these pages still gets its offer accepted, yet none of them may be opened.
    for (const char* page : {"file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)"}) {
        yesterday();
        QCOMPARE(run(feed("7", "Hello", update(platform(), "9.0.0.0", page)), true).offers.size(), 1);
    }
    yesterday();
    // The surrounding whitespace is trimmed, and the https page is the only URL opened in the
    // whole test.
    run(feed("7", "Hello", update(platform(), "9.0.0.0", "  https://x.test/get\n")), true);
    QCOMPARE(urls->opened, QList<QUrl>{QUrl(QStringLiteral("https://x.test/get"))});
}

// The service is destroyed while the site holds back the headers for 1 s. The late result must
// then be dropped, counted once by GuardedTarget, and must never store a date.
void NotificationTest::goneBeforeTheFeedArrives()
{
    site->serve(feedPath, "text/xml", feed("7", "Hello", ""));
    sample_site::Fault slow;
    slow.headerDelayMs = 1000;
    site->setFault(feedPath, slow);
    const auto dropped = brevane::toolkit::GuardedTarget::droppedPosts();
    {
        Notification service(qs(site->base() + feedPath), QStringLiteral("ua"));
        QVERIFY(waitForRequest(*site, feedPath));
    }
    QTRY_COMPARE_WITH_TIMEOUT(brevane::toolkit::GuardedTarget::droppedPosts(), dropped + 1, 10000);
    // Delivers anything still posted, so a pending event could not write the date after the check.
    QCoreApplication::sendPostedEvents();
    QVERIFY(!QSettings().contains(lastDateKey));
}

QTEST_MAIN(NotificationTest)
#include "tst_notification.moc"
