/*
 * Checks the analytics hits. eventHitAddress turns a property, event fields, a time in
 * milliseconds and a screen size into a collector address. The tests pin down its parameters,
 * their order and the encoding of the event, and show that its pseudo-random numbers depend only
 * on the millisecond. The GoogleAnalytics instance must be absent before initialize, and is then
 * sent through the sample site to inspect the request's agent, connection and query. Slots run in
 * declaration order, which nothingBeforeInitialize relies on.
 */
#include "ui/feedback/analyticshit.h"
#include "ui/feedback/googleanalytics.h"
#include "testsupport.h"
#include "testing/sample-site/maker_site.h"
#include "testing/sample-site/sample_site.h"

#include <QRegularExpression>
#include <QTest>
#include <QUrlQuery>

using brevane::feedback::AnalyticsProperty;
using brevane::feedback::eventHitAddress;

namespace {

// Collector address, account, host name, and the number that leads each cookie in utmcc.
const AnalyticsProperty testProperty{QStringLiteral("http://collector.test/__utm.gif"), QStringLiteral("UA-1-1"),
                                     QStringLiteral("glimmet.test"), QStringLiteral("123456789")};

// The parameters of a hit in their order, values as sent.
QList<QPair<QString, QString>> parameters(const QString& address)
{
    QList<QPair<QString, QString>> out;
    // Everything after the first '?' is split on '&', and each part at its first '='. Values stay
    // percent-encoded, so the tests compare exactly what is sent.
    const QString query = address.mid(address.indexOf(QLatin1Char('?')) + 1);
    for (const QString& part : query.split(QLatin1Char('&'))) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        out.append({part.left(eq), part.mid(eq + 1)});
    }
    return out;
}

QString parameter(const QString& address, const QString& name)
{
    for (const auto& [key, value] : parameters(address))
        if (key == name)
            return value;
    // A sentinel that no expected value uses, so a missing parameter fails the comparison instead
    // of matching an empty expectation.
    return QStringLiteral("<missing>");
}

} // namespace

class AnalyticsTest : public QObject {
    Q_OBJECT
private slots:
    void eventParameter_data();
    void eventParameter();
    void hitLayout();
    void sameMillisecondSameNumbers();
    void nothingBeforeInitialize();
    void sendsToTheCollector();
};

void AnalyticsTest::eventParameter_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("utme");
    const QString g = QStringLiteral("Glimmet");
    // utme is 5(category*action*label)(value), and the label is left out when empty. Fields are
    // percent-encoded, with ( and * escaped and non-ASCII sent as UTF-8 bytes, while ~-._ stay as
    // they are. The value part is added only when the whole value is digits, so abc, 7x and " 7"
    // drop it.
    QTest::newRow("plain") << g << QString() << QString() << "5(Glimmet*Add)";
    QTest::newRow("label encoded") << g << "New user" << QString() << "5(Glimmet*Add*New%20user)";
    QTest::newRow("reserved in category") << "a(b*c" << QString() << QString() << "5(a%28b%2Ac*Add)";
    QTest::newRow("non-ASCII label") << g << QStringLiteral("Ü~-._") << QString() << "5(Glimmet*Add*%C3%9C~-._)";
    QTest::newRow("value 0") << g << "First"
                             << "0"
                             << "5(Glimmet*Add*First)(0)";
    QTest::newRow("value 100") << g << QString() << "100"
                               << "5(Glimmet*Add)(100)";
    QTest::newRow("value abc") << g << QString() << "abc"
                               << "5(Glimmet*Add)";
    QTest::newRow("value 7x") << g << QString() << "7x"
                              << "5(Glimmet*Add)";
    QTest::newRow("value with blank") << g << QString() << " 7"
                                      << "5(Glimmet*Add)";
}

void AnalyticsTest::eventParameter()
{
    QFETCH(QString, category);
    QFETCH(QString, label);
    QFETCH(QString, value);
    QFETCH(QString, utme);
    const QString address =
        eventHitAddress(testProperty, category, QStringLiteral("Add"), label, value, 1000, QSize(1, 1));
    QCOMPARE(parameter(address, QStringLiteral("utme")), utme);
}

void AnalyticsTest::hitLayout()
{
    // A fixed time keeps the cookie timestamps predictable.
    const qint64 msecs = 1700000000123;
    const QString address = eventHitAddress(testProperty, QStringLiteral("Glimmet"), QStringLiteral("Run"), QString(),
                                            QString(), msecs, QSize(1920, 1080));
    QVERIFY(address.startsWith(QStringLiteral("http://collector.test/__utm.gif?utmwv=5.1.1&utms=3&utmn=")));

    QStringList names;
    for (const auto& [key, value] : parameters(address))
        names << key;
    // The full parameter list, in the order it must be sent.
    QCOMPARE(names.join(QLatin1Char(',')),
             QStringLiteral("utmwv,utms,utmn,utmhn,utmt,utme,utmcs,utmsr,utmsc,utmul,utmje,utmfl,"
                            "utmdt,utmhid,utmr,utmp,utmac,utmcc,utmu"));
    QCOMPARE(parameter(address, QStringLiteral("utmhn")), QStringLiteral("glimmet.test"));
    QCOMPARE(parameter(address, QStringLiteral("utmt")), QStringLiteral("event"));
    QCOMPARE(parameter(address, QStringLiteral("utmsr")), QStringLiteral("1920x1080"));
    QCOMPARE(parameter(address, QStringLiteral("utmfl")), QStringLiteral("10.0%20r2"));
    QCOMPARE(parameter(address, QStringLiteral("utmp")), QStringLiteral("%2F"));
    QCOMPARE(parameter(address, QStringLiteral("utmac")), QStringLiteral("UA-1-1"));
    QCOMPARE(parameter(address, QStringLiteral("utmu")), QStringLiteral("6AAAAAAAAAAAAAAAQ~"));

    // 1700000000123 ms divided by 1000 is 1700000000 s, which fills three timestamp slots of
    // __utma and one of __utmz. The eight digits after the leading number are drawn.
    const QString now = QStringLiteral("1700000000");
    const QRegularExpression cookies(
        QStringLiteral("^__utma%3D123456789\\.(\\d{8})\\.%1\\.%1\\.%1\\.1%3B%2B__utmz%3D123456789\\.%1"
                       "\\.1\\.1\\.utmcsr%3D\\(direct\\)%7Cutmccn%3D\\(direct\\)%7Cutmcmd%3D\\(none\\)%3B$")
            .arg(now));
    QVERIFY2(cookies.match(parameter(address, QStringLiteral("utmcc"))).hasMatch(),
             qPrintable(parameter(address, QStringLiteral("utmcc"))));
    // Both must be eight-digit numbers.
    for (const char* name : {"utmn", "utmhid"}) {
        bool ok = false;
        const qint64 n = parameter(address, QString::fromLatin1(name)).toLongLong(&ok);
        QVERIFY(ok && n >= 10000000 && n <= 99999999);
    }
}

void AnalyticsTest::sameMillisecondSameNumbers()
{
    const auto hit = [](qint64 msecs, const QString& action) {
        return eventHitAddress(testProperty, QStringLiteral("Glimmet"), action, QString(), QString(), msecs,
                               QSize(800, 600));
    };
    const auto numbers = [](const QString& address) {
        // Position 19 skips "__utma%3D123456789." (6 + 3 + 9 + 1 characters), so mid(19, 8) takes
        // the eight drawn digits of the cookie.
        return QStringList{parameter(address, QStringLiteral("utmn")), parameter(address, QStringLiteral("utmhid")),
                           parameter(address, QStringLiteral("utmcc")).mid(19, 8)};
    };
    // The same millisecond gives the same three numbers whatever the action, and the next
    // millisecond gives different ones, so the time alone determines them.
    const QStringList first = numbers(hit(1700000000123, QStringLiteral("Add")));
    QCOMPARE(numbers(hit(1700000000123, QStringLiteral("Run"))), first);
    QVERIFY(numbers(hit(1700000000124, QStringLiteral("Add"))) != first);
    // The three numbers of one hit are drawn one after the other, not repeated.
    QVERIFY(first[0] != first[1] && first[1] != first[2]);
}

void AnalyticsTest::nothingBeforeInitialize()
{
    // Runs before sendsToTheCollector, the only slot that initializes, since QtTest calls slots in
    // declaration order.
    QVERIFY(brevane::feedback::GoogleAnalytics::get() == nullptr);
}

void AnalyticsTest::sendsToTheCollector()
{
    sample_site::SampleSite site;
    site.start();
    sample_site::serveMakerSite(site);
    brevane::feedback::GoogleAnalytics::initialize(QStringLiteral("UA-9-9"), QStringLiteral("glimmet.test"),
                                                   QStringLiteral("987654321"),
                                                   qs(site.base()) + QStringLiteral("/__utm.gif"));
    auto* analytics = brevane::feedback::GoogleAnalytics::get();
    QVERIFY(analytics);
    // Calling by name also checks that addEvent can be invoked through the meta-object system with
    // four QString arguments.
    QVERIFY(QMetaObject::invokeMethod(
        analytics, "addEvent", Q_ARG(QString, QStringLiteral("Glimmet")), Q_ARG(QString, QStringLiteral("Run")),
        Q_ARG(QString, QStringLiteral("Less than 10")), Q_ARG(QString, QStringLiteral("9"))));
    QVERIFY(waitForRequest(site, sample_site::analyticsCollectorPath));

    const auto request = site.requests().front();
    // The label's blanks become %20, and the value 9, being all digits, is appended; the trailing
    // & shows another parameter follows.
    QVERIFY(request.target.find("utme=5(Glimmet*Run*Less%20than%2010)(9)&") != std::string::npos);
    QVERIFY(request.target.find("utmac=UA-9-9&") != std::string::npos);
    QVERIFY(request.raw.find("User-Agent: Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 6.0)\r\n") !=
            std::string::npos);
    QVERIFY(request.raw.find("Connection: Keep-Alive\r\n") != std::string::npos);

    // A hit to an unreachable collector is dropped quietly.
    brevane::feedback::GoogleAnalytics::initialize(QStringLiteral("UA-9-9"), QStringLiteral("h"), QStringLiteral("1"),
                                                   QStringLiteral("not an address"));
    // Label and value are left out; the test only requires the call to return without failing.
    brevane::feedback::GoogleAnalytics::get()->addEvent(QStringLiteral("Glimmet"), QStringLiteral("Add"));
}

QTEST_MAIN(AnalyticsTest)
#include "tst_analytics.moc"
