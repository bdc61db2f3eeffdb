/*
 * Tests run statistics. recordRun increments the stored run count, stores the current version and
 * reports a run event to analytics when analytics exists. It opens the thanks page when the stored
 * version is missing or sorts before the current one as text, and only if that page is a web
 * address. runLabel buckets a count, and clientDescription adds the platform to a name and
 * version. Qt runs the slots in declaration order, so withoutAnalyticsStillCounts comes before
 * reportsAndOpensThanks, which starts the feedback services.
 */
#include "app/feedback_startup.h"
#include "app/run_statistics.h"
#include "ui/feedback/googleanalytics.h"
#include "testsupport.h"
#include "testing/sample-site/maker_site.h"
#include "testing/sample-site/sample_site.h"

#include <QSettings>
#include <QTest>

namespace {

const QString runCountKey = QStringLiteral("Notification/runCount");
const QString lastVersionKey = QStringLiteral("Notification/lastVersion");
const QString thanks = QStringLiteral("http://thanks.test/thanks/?source=glimmet");

// The analytics hits the site received, as their "utme" parameter.
QStringList events(const sample_site::SampleSite& site)
{
    QStringList out;
    for (const auto& request : site.requests()) {
        const QString target = qs(request.target);
        const qsizetype at = target.indexOf(QStringLiteral("utme="));
        // Only hits on the analytics collector path count; other requests to the site are ignored.
        if (request.path == sample_site::analyticsCollectorPath && at >= 0)
            out << target.mid(at + 5, target.indexOf(QLatin1Char('&'), at) - at - 5);
    }
    return out;
}

} // namespace

class RunStatisticsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void labels_data();
    void labels();
    void withoutAnalyticsStillCounts();
    void reportsAndOpensThanks_data();
    void reportsAndOpensThanks();
    void thanksMustBeWeb();
    void clientDescription();

private:
    // One recorder serves the whole test object; init empties it.
    UrlRecorder urls;
};

void RunStatisticsTest::init()
{
    useTestSettings();
    // Every test starts with a web thanks page, so a missing open means recordRun refused it.
    QSettings().setValue(QStringLiteral("webThanks"), thanks);
    urls.opened.clear();
}

void RunStatisticsTest::labels_data()
{
    QTest::addColumn<int>("runs");
    QTest::addColumn<QString>("label");
    // The buckets are 0 → First, 1–9, 10–99, and 100 and up.
    QTest::newRow("0") << 0 << "First";
    QTest::newRow("1") << 1 << "Less than 10";
    QTest::newRow("9") << 9 << "Less than 10";
    QTest::newRow("10") << 10 << "Less than 100";
    QTest::newRow("99") << 99 << "Less than 100";
    QTest::newRow("100") << 100 << "More than 100";
    QTest::newRow("5000") << 5000 << "More than 100";
}

void RunStatisticsTest::labels()
{
    QFETCH(int, runs);
    QFETCH(QString, label);
    QCOMPARE(brevane::app::runLabel(runs), label);
}

// Runs before the analytics exist in this process.
void RunStatisticsTest::withoutAnalyticsStillCounts()
{
    // Holds only because no earlier slot has started the feedback services.
    QVERIFY(brevane::feedback::GoogleAnalytics::get() == nullptr);
    QSettings settings;
    brevane::app::recordRun(settings, QStringLiteral("Glimmet"), QStringLiteral("1.0.1.50"));
    QCOMPARE(settings.value(runCountKey).toInt(), 1);
    QCOMPARE(settings.value(lastVersionKey).toString(), QStringLiteral("1.0.1.50"));
    QCOMPARE(urls.opened, QList<QUrl>{QUrl(thanks)});
}

void RunStatisticsTest::reportsAndOpensThanks_data()
{
    QTest::addColumn<QVariant>("storedRuns");
    QTest::addColumn<QVariant>("storedVersion");
    QTest::addColumn<QString>("event");
    QTest::addColumn<bool>("opensThanks");
    QTest::newRow("first run") << QVariant() << QVariant() << "5(Glimmet*Run*First)(0)" << true;
    QTest::newRow("same version") << QVariant(9) << QVariant("1.0.1.50") << "5(Glimmet*Run*Less%20than%2010)(9)"
                                  << false;
    QTest::newRow("1.0.1.9 sorts after") << QVariant(10) << QVariant("1.0.1.9")
                                         << "5(Glimmet*Run*Less%20than%20100)(10)" << false;
    QTest::newRow("older version") << QVariant(100) << QVariant("1.0.1.49") << "5(Glimmet*Run*More%20than%20100)(100)"
                                   << true;
}

void RunStatisticsTest::reportsAndOpensThanks()
{
    QFETCH(QVariant, storedRuns);
    QFETCH(QVariant, storedVersion);
    QFETCH(QString, event);
    QFETCH(bool, opensThanks);

    sample_site::SampleSite site;
    site.start();
    sample_site::serveMakerSite(site);
    // Points the services at the local site, so analytics hits land in its request log.
    brevane::app::startFeedbackServices(qs(site.base()), QStringLiteral("1.0.1.50"));

    QSettings settings;
    // An invalid variant leaves the key unset, as on a first run.
    if (storedRuns.isValid())
        settings.setValue(runCountKey, storedRuns);
    if (storedVersion.isValid())
        settings.setValue(lastVersionKey, storedVersion);
    brevane::app::recordRun(settings, QString::fromLatin1(brevane::app::runCategory), QStringLiteral("1.0.1.50"));

    // The hit is sent asynchronously; wait for it before reading the events.
    QVERIFY(waitForRequest(site, sample_site::analyticsCollectorPath));
    QCOMPARE(events(site), QStringList{event});
    QCOMPARE(urls.opened.size(), opensThanks ? 1 : 0);
    // toInt() of an invalid variant is 0, so a first run expects 1.
    QCOMPARE(settings.value(runCountKey).toInt(), storedRuns.toInt() + 1);
    QCOMPARE(settings.value(lastVersionKey).toString(), QStringLiteral("1.0.1.50"));
}

void RunStatisticsTest::thanksMustBeWeb()
{
    QSettings settings;
    for (const char* page : {"file:///etc/passwd", "/bin/sh", "ftp://x.test/", ""}) {
        settings.setValue(QStringLiteral("webThanks"), QString::fromLatin1(page));
        // Removing the version makes each call a first run, which would open the thanks page if
        // the page were accepted.
        settings.remove(lastVersionKey);
        brevane::app::recordRun(settings, QStringLiteral("Glimmet"), QStringLiteral("1.0.1.50"));
    }
    QVERIFY(urls.opened.isEmpty());
    // A refused page still counts the run: four calls from 0 give 4.
    QCOMPARE(settings.value(runCountKey).toInt(), 4);
}

void RunStatisticsTest::clientDescription()
{
    const QString text = brevane::app::clientDescription(QStringLiteral("Kestro Glimmet"), QStringLiteral("1.0.1.50"));
    QVERIFY(text == QStringLiteral("Kestro Glimmet 1.0.1.50, linux-64") ||
            text == QStringLiteral("Kestro Glimmet 1.0.1.50, linux-32"));
}

QTEST_MAIN(RunStatisticsTest)
#include "tst_run_statistics.moc"
