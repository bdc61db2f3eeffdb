/*
 * Drives Advertisement against a freshly started sample site for each test. Each test serves a
 * feed, sometimes with banners or faults, builds the service from a feed address and a locale, and
 * collects what retrieve emits through askOnce. Together the tests pin down UTF-8 fields and the
 * headers of the feed and banner requests. They also cover banners that fail or are too large yet
 * leave the ad delivered, banner scaling, and region and locale filtering. The rest are loads that
 * deliver nothing and the process-wide instance whose replaced load must be dropped.
 */
#include "ui/feedback/advertisement.h"
#include "ui/feedback/advertisementevent.h"
#include "core/feeds/limits/feed_limits.h"
#include "testsupport.h"
#include "tests/support/encoded_image.h"
#include "testing/sample-site/jpeg_maker.h"
#include "testing/sample-site/maker_site.h"
#include "testing/sample-site/sample_site.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using brevane::feedback::Ad;
using brevane::feedback::Advertisement;

namespace {

// Path the feed is served under; each service fetches base() plus this path.
const char feedPath[] = "/files/advertisement/glimmet.xml";

// Builds one <ad> with rate 1 and the given id, target address, text and banner address, inserted
// unescaped into the feed.
std::string entry(const std::string& id, const std::string& url, const std::string& text, const std::string& image)
{
    return "<ad id=\"" + id + "\" rate=\"1\"><url>" + url + "</url><text>" + text + "</text><imageurl>" + image +
           "</imageurl></ad>";
}

} // namespace

class AdvertisementTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void deliversTheAdWithItsBanner();
    void bannerProblemsStillDeliver_data();
    void bannerProblemsStillDeliver();
    void largeBannerFittedIntoItsBox();
    void localeFilters_data();
    void localeFilters();
    void failedLoadsDeliverNothing_data();
    void failedLoadsDeliverNothing();
    void processWideInstance();
    void makerSiteFeed();

private:
    // Waits for the load's outcome to arrive, asks once and returns what came.
    QList<Ad> askOnce(Advertisement& service, const QString& context = QString());
    std::unique_ptr<sample_site::SampleSite> site;
};

void AdvertisementTest::init()
{
    // QtTest calls init before every test function, so each one starts with a new site object.
    site = std::make_unique<sample_site::SampleSite>();
    site->start();
}

QList<Ad> AdvertisementTest::askOnce(Advertisement& service, const QString& context)
{
    QList<Ad> received;
    // received is captured by reference, so the connection is removed before returning, while the
    // local still exists.
    connect(&service, &Advertisement::retrieved, this, [&](const Ad& ad) { received.append(ad); });
    // The counter is parented to the service and dies with it. retrieve is called only after the
    // load's event has reached the service; if that never happens within 10 s, nothing is asked
    // and an empty list comes back.
    auto* loaded = new EventCounter(&service, brevane::feedback::AdvertisementEvent::type());
    if (!QTest::qWaitFor([&] { return loaded->count == 1; }, 10000))
        return {};
    service.retrieve(context);
    // A request is pending until its answer has been handled.
    if (!QTest::qWaitFor([&] { return service.pendingRequests() == 0; }, 10000))
        qWarning("the request did not finish");
    disconnect(&service, &Advertisement::retrieved, this, nullptr);
    return received;
}

void AdvertisementTest::deliversTheAdWithItsBanner()
{
    const std::string banner = sample_site::makeJpeg(48, 16, 3, 0, "banner");
    site->serve("/banner.jpg", "image/jpeg", banner);
    // The group's region list names GB and its locale is en, so the en_GB service qualifies. The
    // address keeps its newline and blanks, and the test expects them back unchanged.
    site->serve(feedPath, "text/xml",
                "<ads><g region=\"US, GB\" locale=\"en\"><p id=\"glimmet\"><c>" +
                    entry("ä1", "\n  http://x.test/ä\n", "Grüße", site->base() + "/banner.jpg") + "</c></p></g></ads>");
    Advertisement service(QStringLiteral("glimmet"), QStringLiteral("1.0.1.50"), qs(site->base() + feedPath), nullptr,
                          QStringLiteral("en_GB"));
    const QList<Ad> ads = askOnce(service);
    QCOMPARE(ads.size(), 1);
    const Ad& ad = ads.front();
    QVERIFY(ad.valid);
    // The feed is UTF-8 throughout: ids and addresses too, not only the text.
    QCOMPARE(ad.id, QStringLiteral("ä1"));
    QCOMPARE(ad.url, QStringLiteral("\n  http://x.test/ä\n"));
    QCOMPARE(ad.text, QStringLiteral("Grüße"));
    QCOMPARE(ad.banner.size(), QSize(48, 16));

    // The feed and the banner go out with different agents and connection handling; the order
    // shows the banner is fetched after the feed.
    const auto requests = site->requests();
    QCOMPARE(requests.size(), size_t(2));
    QVERIFY(requests[0].raw.find("User-Agent: brevane(Linux)\r\n") != std::string::npos);
    QVERIFY(requests[0].raw.find("Connection: close\r\n") != std::string::npos);
    QCOMPARE(qs(requests[1].path), QStringLiteral("/banner.jpg"));
    QVERIFY(requests[1].raw.find("User-Agent: Mozilla/4.0") != std::string::npos);
    QVERIFY(requests[1].raw.find("Connection: Keep-Alive\r\n") != std::string::npos);
}

void AdvertisementTest::bannerProblemsStillDeliver_data()
{
    QTest::addColumn<QString>("image");
    QTest::newRow("no banner") << QString();
    QTest::newRow("missing banner") << QStringLiteral("/missing.jpg");
    QTest::newRow("not a picture") << QStringLiteral("/not-a-picture.jpg");
    QTest::newRow("not http") << QStringLiteral("file:///etc/hostname");
    QTest::newRow("cut short of its length") << QStringLiteral("/cut.jpg");
    QTest::newRow("over the size cap") << QStringLiteral("/huge.jpg");
    QTest::newRow("9000 x 10 pixels") << QStringLiteral("/wide.png");
    QTest::newRow("7000 x 7000 pixels") << QStringLiteral("/square.png");
}

// Every row must still yield one valid ad, only without a banner.
void AdvertisementTest::bannerProblemsStillDeliver()
{
    QFETCH(QString, image);
    site->serve("/not-a-picture.jpg", "image/jpeg", "plain words");
    // Both whole pictures as far as a decoder is concerned: only the transfer is wrong.
    const std::string picture = sample_site::makeJpeg(48, 16, 3, 0, "banner");
    site->serve("/cut.jpg", "image/jpeg", picture);
    // Announces 100 bytes more than are sent, so the body ends short of its Content-Length.
    sample_site::Fault longer;
    longer.contentLength = static_cast<long long>(picture.size()) + 100;
    site->setFault("/cut.jpg", longer);
    // Padding to kBannerLimit + 1 bytes puts the file exactly one byte over the banner cap.
    site->serve("/huge.jpg", "image/jpeg",
                picture + std::string(brevane::feeds::limits::kBannerLimit + 1 - picture.size(), '\0'));
    site->serve("/wide.png", "image/png", bombImage({9000, 10}).toStdString());
    site->serve("/square.png", "image/png", bombImage({7000, 7000}).toStdString());
    // For the PNG rows, the warning naming the pixel size is expected; ignoreMessage also keeps it
    // out of the test output.
    if (image.endsWith(QLatin1String(".png")))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^banner .* not shown: .* pixels")));
    // Paths beginning with '/' are served by the site; the empty row and the file: row are used as
    // given.
    const std::string address =
        image.startsWith(QLatin1Char('/')) ? site->base() + image.toStdString() : image.toStdString();
    site->serve(feedPath, "text/xml",
                "<ads><g><p><c>" + entry("a", "http://x.test/", "t", address) + "</c></p></g></ads>");
    Advertisement service(QStringLiteral("glimmet"), QStringLiteral("1.0.1.50"), qs(site->base() + feedPath), nullptr,
                          QStringLiteral("en_GB"));
    const QList<Ad> ads = askOnce(service);
    QCOMPARE(ads.size(), 1);
    QVERIFY(ads.front().valid);
    QVERIFY(ads.front().banner.isNull());
}

void AdvertisementTest::largeBannerFittedIntoItsBox()
{
    // A 3000 x 300 picture must come back as 1024 x 102: the width is brought to 1024 and the
    // height scaled by the same factor, 300 * 1024 / 3000 = 102.4, which becomes 102.
    QImage wide(3000, 300, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    wide.save(&buffer, "PNG");
    site->serve("/wide.png", "image/png", data.toStdString());
    site->serve(feedPath, "text/xml",
                "<ads><g><p><c>" + entry("a", "http://x.test/", "t", site->base() + "/wide.png") +
                    "</c></p></g></ads>");
    Advertisement service(QStringLiteral("glimmet"), QStringLiteral("1.0.1.50"), qs(site->base() + feedPath), nullptr,
                          QStringLiteral("en_GB"));
    const QList<Ad> ads = askOnce(service);
    QCOMPARE(ads.size(), 1);
    QCOMPARE(ads.front().banner.size(), QSize(1024, 102));
}

void AdvertisementTest::localeFilters_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("delivered");
    // A blank after the comma in the region list is tolerated. A group with only a locale matches
    // on language alone, as de matches de_AT. A service locale with no country still passes a
    // region-filtered group.
    QTest::newRow("region list with a blank") << "region=\"US, GB\""
                                              << "en_GB" << true;
    QTest::newRow("region US skips DE") << "region=\"US\""
                                        << "de_DE" << false;
    QTest::newRow("locale without region") << "locale=\"de\""
                                           << "de_AT" << true;
    QTest::newRow("language filtered") << "locale=\"en\""
                                       << "de_DE" << false;
    QTest::newRow("locale without country") << "region=\"US\" locale=\"en\""
                                            << "en" << true;
}

void AdvertisementTest::localeFilters()
{
    QFETCH(QString, group);
    QFETCH(QString, locale);
    QFETCH(bool, delivered);
    site->serve(feedPath, "text/xml",
                "<ads><g " + group.toStdString() + "><p><c>" + entry("a", "http://x/", "t", "") + "</c></p></g></ads>");
    Advertisement service(QStringLiteral("glimmet"), QStringLiteral("1.0.1.50"), qs(site->base() + feedPath), nullptr,
                          locale);
    QCOMPARE(askOnce(service).size(), delivered ? 1 : 0);
}

void AdvertisementTest::failedLoadsDeliverNothing_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("body");
    // Each row fails a different way. The body may not be XML, or the service may point at an
    // unserved path. In one row the only context is y while askOnce asks for x. The nested row is
    // ads, g, p, c and ad plus 60 x elements, 65 levels, one past the 64 allowed.
    QTest::newRow("not XML") << QString::fromLatin1(feedPath) << "no advertisements here";
    QTest::newRow("unreachable") << "/elsewhere.xml"
                                 << "<ads><g><p><c><ad rate=\"1\"/></c></p></g></ads>";
    QTest::newRow("no context answers") << QString::fromLatin1(feedPath)
                                        << "<ads><g><p><c id=\"y\"><ad rate=\"1\"/></c></p></g></ads>";
    QTest::newRow("nested too deep") << QString::fromLatin1(feedPath)
                                     << "<ads><g><p><c><ad rate=\"1\">" + QStringLiteral("<x>").repeated(60) +
                                            QStringLiteral("</x>").repeated(60) + "</ad></c></p></g></ads>";
}

void AdvertisementTest::failedLoadsDeliverNothing()
{
    QFETCH(QString, path);
    QFETCH(QString, body);
    // The body is always served at feedPath, so the unreachable row differs only in the address
    // the service is given.
    site->serve(feedPath, "text/xml", body.toStdString());
    Advertisement service(QStringLiteral("glimmet"), QStringLiteral("1.0.1.50"), qs(site->base()) + path, nullptr,
                          QStringLiteral("en_GB"));
    QCOMPARE(askOnce(service, QStringLiteral("x")).size(), 0);
}

void AdvertisementTest::processWideInstance()
{
    // No instance exists until initialize is first called, and Ad must be registered by name with
    // the meta-type system.
    QVERIFY(Advertisement::get() == nullptr);
    QVERIFY(QMetaType::fromName("brevane::feedback::Ad").isValid());
    site->serve(feedPath, "text/xml", "<ads/>");
    // Even an unusable address ends the load with an event, which the first counter waits for.
    Advertisement::initialize(QStringLiteral("glimmet"), QStringLiteral("1.0.1.50"), QStringLiteral("bad address"));
    QPointer<Advertisement> first = Advertisement::get();
    QVERIFY(first);
    auto* firstLoaded = new EventCounter(first, brevane::feedback::AdvertisementEvent::type());
    QTRY_COMPARE(firstLoaded->count, 1);
    const auto dropped = brevane::toolkit::GuardedTarget::droppedPosts();
    // The feed answers late, so the instance replaced below is gone before its load ends.
    sample_site::Fault late;
    late.headerDelayMs = 1000;
    site->setFault(feedPath, late);
    // Initializing again deletes the previous instance at once, so the QPointer is already null.
    Advertisement::initialize(QStringLiteral("glimmet"), QStringLiteral("1.0.1.50"), qs(site->base() + feedPath));
    QVERIFY(first.isNull());
    QVERIFY(Advertisement::get());
    // Going away while the load runs: the finished load reaches nobody.
    Advertisement::initialize(QStringLiteral("glimmet"), QStringLiteral("1.0.1.50"), qs(site->base() + feedPath));
    // The third instance's own load is delayed too and must still arrive. The second instance's
    // finished load finds its target gone, and GuardedTarget counts that as exactly one dropped
    // post.
    auto* lastLoaded = new EventCounter(Advertisement::get(), brevane::feedback::AdvertisementEvent::type());
    QTRY_COMPARE_WITH_TIMEOUT(lastLoaded->count, 1, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(brevane::toolkit::GuardedTarget::droppedPosts(), dropped + 1, 10000);
    site->clearFaults();
}

void AdvertisementTest::makerSiteFeed()
{
    // serveMakerSite must supply a feed at advertisementFeedPath whose ad points back into the
    // site and whose banner decodes, as the checks below require.
    sample_site::serveMakerSite(*site);
    Advertisement service(QStringLiteral("glimmet"), QStringLiteral("1.0.1.50"),
                          qs(site->base() + sample_site::advertisementFeedPath), nullptr, QStringLiteral("en_US"));
    const QList<Ad> ads = askOnce(service);
    QCOMPARE(ads.size(), 1);
    QVERIFY(!ads.front().text.isEmpty());
    QVERIFY(ads.front().url.startsWith(qs(site->base())));
    QVERIFY(!ads.front().banner.isNull());
}

QTEST_MAIN(AdvertisementTest)
#include "tst_advertisement.moc"
