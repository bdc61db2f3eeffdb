/*
 * Tests ImageProvider, which answers QML image requests by id. Pictures come either from pixmaps
 * kept with setPixmap or from sources named with setSource, which may be a file, fetched bytes, or
 * both. Sources are decoded only when asked for, into a cache bounded in bytes. ProxyImageProvider
 * forwards to a provider it does not own, so an engine can delete the proxy while the provider
 * lives on. decodeCount and cachedBytes show how often decoding happened and what the cache holds.
 * Pictures whose header declares too many pixels are refused, and the refusal is cached.
 */
#include "ui/toolkit/boundedimage.h"
#include "ui/toolkit/imageprovider.h"
#include "ui/toolkit/proxyimageprovider.h"
#include "tests/support/encoded_image.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QPainter>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSharedPointer>
#include <QTest>

using namespace brevane::toolkit;

namespace {

QPixmap filled(QSize size, QColor color)
{
    QPixmap pixmap(size);
    pixmap.fill(color);
    return pixmap;
}

// PNG bytes of a picture filled with one colour, made by the support helper.
QByteArray encoded(QSize size, QColor color)
{
    return encodedImage(color, size, "PNG");
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // True only when the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QColor colorOf(const QImage& image)
{
    // A null image gives an invalid QColor, which never equals a real colour, so a failed request
    // fails the comparison.
    return image.isNull() ? QColor() : image.pixelColor(0, 0);
}

} // namespace

class ImageProviderTest : public QObject {
    Q_OBJECT
private slots:
    void requests_data();
    void requests();
    void replacingAnId();
    void proxyForwards();
    void proxyOfVanishedTarget();
    void engineGoesProviderStays();
    void sourcesReadWhenAsked();
    void cacheBoundedInBytes();
    void fetchedBytesThenFile_data();
    void fetchedBytesThenFile();
    void requestsFromManyThreads();
    void decodeSizes_data();
    void decodeSizes();
    void bombsRefusedFromTheirHeader_data();
    void bombsRefusedFromTheirHeader();
    void decodedAtTheSizeShownAndKept();
    void cellsAskForTheirSize();
};

void ImageProviderTest::requests_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("reported");
    QTest::addColumn<QSize>("returned");

    // An unknown id reports 0 x 0 and returns a null pixmap; "P1" is unknown because ids are
    // case-sensitive.
    QTest::newRow("unknown id") << "nobody" << QSize() << QSize(0, 0) << QSize();
    QTest::newRow("ids are case-sensitive") << "P1" << QSize() << QSize(0, 0) << QSize();
    QTest::newRow("unknown id with a size") << "nobody" << QSize(60, 40) << QSize(0, 0) << QSize();
    QTest::newRow("no requested size") << "p1" << QSize() << QSize(120, 120) << QSize(120, 120);
    // The reported size is always the original 120 x 120. Fitting into 60 x 40 takes the smaller
    // scale, min(60/120, 40/120) = 1/3, giving 40 x 40.
    QTest::newRow("fitted, aspect kept") << "p1" << QSize(60, 40) << QSize(120, 120) << QSize(40, 40);
    // A zero side leaves that direction free: 60 wide alone scales by 1/2, giving 60 x 60.
    QTest::newRow("one side zero") << "p1" << QSize(60, 0) << QSize(120, 120) << QSize(60, 60);
    // Asking for more than 120 x 120 returns the original size.
    QTest::newRow("never enlarged") << "p1" << QSize(240, 300) << QSize(120, 120) << QSize(120, 120);
    QTest::newRow("id with slashes") << "user/p 2.jpg" << QSize() << QSize(10, 20) << QSize(10, 20);
}

void ImageProviderTest::requests()
{
    QFETCH(QString, id);
    QFETCH(QSize, requested);
    QFETCH(QSize, reported);
    QFETCH(QSize, returned);

    ImageProvider provider;
    QCOMPARE(provider.imageType(), QQuickImageProvider::Image);
    QVERIFY(!(provider.flags() & QQmlImageProviderBase::ForceAsynchronousImageLoading));
    // The thumbnails' provider is asked on the engine's loading thread, never on the GUI thread.
    QVERIFY(ImageProvider(true).flags() & QQmlImageProviderBase::ForceAsynchronousImageLoading);
    provider.setPixmap("p1", filled({120, 120}, Qt::red));
    provider.setPixmap("user/p 2.jpg", filled({10, 20}, Qt::blue));

    // Starting from -5 x -5 shows the provider writes the size even for an unknown id.
    QSize size(-5, -5);
    const QPixmap pixmap = provider.requestPixmap(id, &size, requested);
    QCOMPARE(size, reported);
    QCOMPARE(pixmap.isNull(), !returned.isValid());
    if (returned.isValid())
        QCOMPARE(pixmap.size(), returned);
    // The size pointer may be left out.
    QCOMPARE(provider.requestPixmap(id, nullptr, requested).size(), pixmap.size());
}

void ImageProviderTest::replacingAnId()
{
    ImageProvider provider;
    provider.setPixmap("p", filled({4, 4}, Qt::red));
    provider.setPixmap("p", filled({8, 8}, Qt::green));
    QSize size;
    // The second setPixmap replaces the first, so both the 8 x 8 size and the green pixel come
    // from it.
    const QImage image = provider.requestPixmap("p", &size, {}).toImage();
    QCOMPARE(size, QSize(8, 8));
    QCOMPARE(image.pixelColor(3, 3), QColor(Qt::green));
}

void ImageProviderTest::proxyForwards()
{
    ImageProvider target;
    target.setPixmap("p", filled({120, 120}, Qt::red));
    ProxyImageProvider proxy(&target);
    QCOMPARE(proxy.imageType(), QQuickImageProvider::Image);
    QCOMPARE(proxy.flags(), target.flags());
    QCOMPARE(proxy.requestImage("p", nullptr, {}).size(), QSize(120, 120));

    QSize size;
    // The proxy applies the same fitting, 120 x 120 into 60 x 40 giving 40 x 40, and reports the
    // original size.
    QCOMPARE(proxy.requestPixmap("p", &size, {60, 40}).size(), QSize(40, 40));
    QCOMPARE(size, QSize(120, 120));
    QVERIFY(proxy.requestPixmap("q", &size, {}).isNull());
    QCOMPARE(size, QSize(0, 0));
}

void ImageProviderTest::proxyOfVanishedTarget()
{
    auto* target = new ImageProvider;
    target->setPixmap("p", filled({4, 4}, Qt::red));
    ProxyImageProvider proxy(target);
    // The proxy outlives its target here; its requests must answer as for an unknown id and never
    // reach the deleted provider.
    delete target;
    QSize size(1, 1);
    QVERIFY(proxy.requestPixmap("p", &size, {}).isNull());
    QCOMPARE(size, QSize(0, 0));
    QVERIFY(proxy.requestImage("p", &size, {}).isNull());
}

void ImageProviderTest::engineGoesProviderStays()
{
    auto provider = QSharedPointer<ImageProvider>::create(true);
    // Ids are braced UUIDs, as the photo view models make them: the braces reach the
    // provider percent-encoded.
    const QString id = QStringLiteral("{6f0c2a1e-93b4-4c55-8f2d-0a1b2c3d4e5f}");
    provider->setPixmap(id, filled({120, 120}, Qt::red));

    // Two engines in turn each get their own proxy; the provider and its picture outlive both.
    for (int view = 0; view < 2; ++view) {
        auto* quickView = new QQuickView;
        quickView->engine()->addImageProvider("photos", new ProxyImageProvider(provider.data()));
        QQmlComponent component(quickView->engine());
        component.setData(("import QtQuick; Image { source: \"image://photos/" + id + "\" }").toUtf8(), QUrl());
        auto* image = qobject_cast<QQuickItem*>(component.create());
        QVERIFY2(image, qPrintable(component.errorString()));
        image->setParent(quickView->contentItem());
        image->setParentItem(quickView->contentItem());
        // The provider loads asynchronously, so the status is polled until it is ready.
        QTRY_COMPARE(image->property("status").toInt(), 1); // Image.Ready
        // No size was requested, so sourceSize is the picture's full 120 x 120.
        QCOMPARE(image->property("sourceSize").toSize(), QSize(120, 120));
        delete quickView; // the engine deletes its proxy, never the provider
    }
    QSize size;
    const QPixmap pixmap = provider->requestPixmap(id, &size, {});
    QCOMPARE(size, QSize(120, 120));
    QCOMPARE(pixmap.toImage().pixelColor(0, 0), QColor(Qt::red));
}

void ImageProviderTest::sourcesReadWhenAsked()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("a.png");
    ImageProvider provider;
    // Naming a source only records its path; the file is written afterwards.
    provider.setSource("a", file);
    provider.setSource("none", dir.filePath("missing.png"));
    provider.setSource("junk", file + ".junk");
    QVERIFY(writeFile(file + ".junk", "not a picture"));
    // Written after the source was named: nothing is read before the first request.
    QVERIFY(writeFile(file, encoded({30, 20}, Qt::red)));
    QCOMPARE(provider.decodeCount(), 0);

    QSize size;
    QCOMPARE(colorOf(provider.requestImage("a", &size, {})), QColor(Qt::red));
    QCOMPARE(size, QSize(30, 20));
    // The 30 x 20 picture fitted into 15 x 15 takes the smaller scale, min(15/30, 15/20) = 0.5,
    // giving 15 x 10 from the cached decode.
    QCOMPARE(provider.requestImage("a", &size, {15, 15}).size(), QSize(15, 10));
    QCOMPARE(provider.decodeCount(), 1); // the second came from the cache
    // One full-size 30 x 20 decode at four bytes a pixel: 2400 bytes.
    QCOMPARE(provider.cachedBytes(), QImage(30, 20, QImage::Format_RGB32).sizeInBytes());

    // A missing or broken file gives nothing, and is tried again next time.
    for (const char* id : {"none", "junk"}) {
        size = QSize(1, 1);
        // A failed read leaves nothing cached, so writing missing.png makes the next request
        // succeed.
        QVERIFY(provider.requestImage(id, &size, {}).isNull());
        QCOMPARE(size, QSize(0, 0));
    }
    QVERIFY(writeFile(dir.filePath("missing.png"), encoded({4, 4}, Qt::blue)));
    QCOMPARE(colorOf(provider.requestImage("none", nullptr, {})), QColor(Qt::blue));

    // A kept picture replaces a source of the same id, and the other way round.
    provider.setPixmap("a", filled({2, 2}, Qt::green));
    QCOMPARE(colorOf(provider.requestImage("a", nullptr, {})), QColor(Qt::green));
    provider.setSource("a", file);
    QCOMPARE(colorOf(provider.requestImage("a", nullptr, {})), QColor(Qt::red));
}

void ImageProviderTest::cacheBoundedInBytes()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QSize pictureSize(100, 100);
    const qsizetype pictureBytes = QImage(pictureSize, QImage::Format_RGB32).sizeInBytes();
    // Room for three pictures.
    ImageProvider provider(false, 3 * pictureBytes + pictureBytes / 2);
    const QList<QColor> colors = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta};
    for (int i = 0; i < colors.size(); ++i) {
        const QString file = dir.filePath(QString::number(i) + ".png");
        QVERIFY(writeFile(file, encoded(pictureSize, colors[i])));
        provider.setSource(QString::number(i), file);
    }
    // Asking for 0 to 5 in order pushes each picture out before it is asked for again: six decodes
    // a round, 12 over two rounds.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < colors.size(); ++i) {
            QCOMPARE(colorOf(provider.requestImage(QString::number(i), nullptr, {})), colors[i]);
            QVERIFY(provider.cachedBytes() <= 3 * pictureBytes);
        }
    }
    // Six pictures through room for three, twice: every request had to read its file again.
    QCOMPARE(provider.decodeCount(), 12);
    // The cache is full at exactly three pictures.
    QCOMPARE(provider.cachedBytes(), 3 * pictureBytes);
    // The last three are still there.
    for (int i = 3; i < colors.size(); ++i)
        provider.requestImage(QString::number(i), nullptr, {});
    // Pictures 3 to 5 were decoded last and are still cached, so no decode is added.
    QCOMPARE(provider.decodeCount(), 12);
}

void ImageProviderTest::fetchedBytesThenFile_data()
{
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<QColor>("afterEviction");
    // The bytes a load has just fetched are shown first; once the cache has let the picture
    // go it is read from its file, or from the bytes again when there is no file.
    QTest::newRow("file written") << true << QColor(Qt::blue);
    QTest::newRow("no file") << false << QColor(Qt::red);
}

void ImageProviderTest::fetchedBytesThenFile()
{
    QFETCH(bool, fileThere);
    QFETCH(QColor, afterEviction);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("fresh.png");
    if (fileThere)
        QVERIFY(writeFile(file, encoded({50, 50}, Qt::blue))); // told apart from the bytes
    // The bound holds exactly one 50 x 50 picture of 10000 bytes, so showing "other" pushes
    // "fresh" out.
    ImageProvider provider(false, QImage(50, 50, QImage::Format_RGB32).sizeInBytes());
    // "fresh" has both a file and fetched bytes; an empty path gives "other" bytes only.
    provider.setSource("fresh", file, encoded({50, 50}, Qt::red));
    provider.setSource("other", QString(), encoded({50, 50}, Qt::green));

    QCOMPARE(colorOf(provider.requestImage("fresh", nullptr, {})), QColor(Qt::red));
    QCOMPARE(colorOf(provider.requestImage("other", nullptr, {})), QColor(Qt::green)); // evicts "fresh"
    QCOMPARE(colorOf(provider.requestImage("fresh", nullptr, {})), afterEviction);
}

void ImageProviderTest::requestsFromManyThreads()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Room for four pictures among 16 ids keeps the threads evicting and decoding all the time.
    ImageProvider provider(true, 4 * QImage(20, 20, QImage::Format_RGB32).sizeInBytes());
    for (int i = 0; i < 16; ++i) {
        const QString file = dir.filePath(QString::number(i) + ".png");
        QVERIFY(writeFile(file, encoded({20, 20}, QColor::fromHsv(i * 20, 255, 255))));
        // Odd ids also have black fetched bytes, even ids only their file; either way each request
        // must give 20 x 20.
        provider.setSource(QString::number(i), file, i % 2 ? encoded({20, 20}, Qt::black) : QByteArray());
    }
    QThreadPool pool;
    pool.setMaxThreadCount(4);
    QAtomicInt failures;
    for (int worker = 0; worker < 4; ++worker) {
        pool.start([&, worker] {
            for (int n = 0; n < 200; ++n) {
                // 7 and 16 share no factor, so each worker walks all 16 ids, each worker offset by
                // one.
                const QString id = QString::number((n * 7 + worker) % 16);
                if (provider.requestImage(id, nullptr, {}).size() != QSize(20, 20))
                    failures.ref();
                // Every 50th request names the source again, without bytes, while other threads
                // may be reading it.
                if (n % 50 == 0)
                    provider.setSource(id, dir.filePath(id + ".png"));
            }
        });
    }
    pool.waitForDone();
    QCOMPARE(failures.loadRelaxed(), 0);
}

void ImageProviderTest::decodeSizes_data()
{
    QTest::addColumn<QSize>("original");
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("decoded");
    QTest::newRow("nothing asked") << QSize(300, 200) << QSize() << QSize(300, 200);
    // 300 x 200 into 150 x 150 scales by 0.5, giving 150 x 100.
    QTest::newRow("both sides: fitted") << QSize(300, 200) << QSize(150, 150) << QSize(150, 100);
    // 100 x 400 into 200 x 100: the height limits, at 0.25, giving 25 x 100.
    QTest::newRow("tall into wide") << QSize(100, 400) << QSize(200, 100) << QSize(25, 100);
    QTest::newRow("width only") << QSize(300, 200) << QSize(60, 0) << QSize(60, 40);
    // -1 counts like 0, so only the height applies: 50/200 = 0.25, giving 75 x 50.
    QTest::newRow("height only") << QSize(300, 200) << QSize(-1, 50) << QSize(75, 50);
    QTest::newRow("larger asked") << QSize(30, 20) << QSize(150, 150) << QSize(30, 20);
    // 8000 x 2 into 100 x 100 scales by 0.0125, leaving a height of 0.025, which is kept at one
    // pixel.
    QTest::newRow("a line stays a pixel high") << QSize(8000, 2) << QSize(100, 100) << QSize(100, 1);
}

void ImageProviderTest::decodeSizes()
{
    QFETCH(QSize, original);
    QFETCH(QSize, requested);
    QFETCH(QSize, decoded);
    QCOMPARE(decodeSize(original, requested), decoded);
}

void ImageProviderTest::bombsRefusedFromTheirHeader_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("fromFile");
    // A side of 9000 is refused although its area is only 90000 pixels; 7000 x 7000 is refused for
    // its 49 million pixels. Each case is checked both from bytes and from a file.
    QTest::newRow("9000 x 10, bytes") << QSize(9000, 10) << false;
    QTest::newRow("10 x 9000, file") << QSize(10, 9000) << true;
    QTest::newRow("7000 x 7000, bytes") << QSize(7000, 7000) << false;
    QTest::newRow("7000 x 7000, file") << QSize(7000, 7000) << true;
}

void ImageProviderTest::bombsRefusedFromTheirHeader()
{
    QFETCH(QSize, size);
    QFETCH(bool, fromFile);
    const QByteArray bytes = bombImage(size);
    // The encoded bytes stay small; only the declared size is large.
    QVERIFY(bytes.size() < 200 * 1024);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ImageProvider provider;
    if (fromFile) {
        QVERIFY(writeFile(dir.filePath("bomb.png"), bytes));
        provider.setSource("bomb", dir.filePath("bomb.png"));
    } else {
        provider.setSource("bomb", QString(), bytes);
    }
    // The warning must appear, naming the declared width and height.
    QTest::ignoreMessage(
        QtWarningMsg,
        QRegularExpression(
            QStringLiteral("^picture bomb not shown: %1 x %2 pixels").arg(size.width()).arg(size.height())));
    QSize reported(1, 1);
    // Asking for a small size does not get a bomb shown.
    QVERIFY(provider.requestImage("bomb", &reported, {120, 120}).isNull());
    QCOMPARE(reported, QSize(0, 0));
    // The refusal is kept: the header is not read again, and nothing is logged again.
    QVERIFY(provider.requestImage("bomb", &reported, {}).isNull());
    // The header was read once for both requests.
    QCOMPARE(provider.decodeCount(), 1);
    // The cached refusal costs at most one byte.
    QVERIFY(provider.cachedBytes() <= 1);
}

void ImageProviderTest::decodedAtTheSizeShownAndKept()
{
    // Within the bounds (36 megapixels), but only ever decoded at the cell's size.
    const QSize big(6000, 6000);
    ImageProvider provider(false, 1024 * 1024);
    provider.setSource("big", QString(), bombImage(big));
    provider.setSource("jpeg", QString(), encoded(QSize(2000, 1000), Qt::red));

    QSize reported;
    // The 6000 x 6000 picture is decoded straight to 150 x 150, while the reported size stays the
    // full 6000 x 6000.
    const QImage cell = provider.requestImage("big", &reported, {150, 150});
    QCOMPARE(cell.size(), QSize(150, 150));
    QCOMPARE(reported, big);
    // Only the cell-sized picture is kept, at most 150 x 150 x 4 = 90000 bytes.
    QVERIFY(provider.cachedBytes() <= QImage(150, 150, QImage::Format_ARGB32).sizeInBytes());
    // Shown again, or smaller: from the cache.
    QCOMPARE(provider.requestImage("big", &reported, {150, 150}).size(), QSize(150, 150));
    // 75 x 100 fits the cached square as 75 x 75, so no new decode is needed.
    QCOMPARE(provider.requestImage("big", &reported, {75, 100}).size(), QSize(75, 75));
    QCOMPARE(provider.decodeCount(), 1);

    // A JPEG is decoded scaled by its reader.
    QCOMPARE(provider.requestImage("jpeg", &reported, {300, 300}).size(), QSize(300, 150));
    QCOMPARE(reported, QSize(2000, 1000));
    QCOMPARE(provider.decodeCount(), 2);
    QVERIFY(provider.cachedBytes() <= 1024 * 1024);
}

void ImageProviderTest::cellsAskForTheirSize()
{
    // The photo cell of the window asks for its own size in device pixels, and the bomb
    // among its pictures shows as missing.
    auto provider = QSharedPointer<ImageProvider>::create(true);
    provider->setSource("big", QString(), bombImage({6000, 6000}));
    provider->setSource("bomb", QString(), bombImage({9000, 10}));
    QQuickView view;
    view.engine()->addImageProvider("photos", new ProxyImageProvider(provider.data()));
    QQmlComponent component(view.engine());
    // sourceSize follows each Image's width and height, so both request 120 x 120.
    component.setData("import QtQuick\n"
                      "Item {\n"
                      "  property alias big: big; property alias bomb: bomb\n"
                      "  Image { id: big; width: 120; height: 120; source: \"image://photos/big\"\n"
                      "          sourceSize.width: width; sourceSize.height: height }\n"
                      "  Image { id: bomb; width: 120; height: 120; source: \"image://photos/bomb\"\n"
                      "          sourceSize.width: width; sourceSize.height: height }\n"
                      "}\n",
                      QUrl());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("picture bomb not shown")));
    // QML logs its own warning when the bomb's request gives no image.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Failed to get image from provider")));
    auto* root = qobject_cast<QQuickItem*>(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    root->setParentItem(view.contentItem());
    auto* big = root->property("big").value<QQuickItem*>();
    auto* bomb = root->property("bomb").value<QQuickItem*>();
    QTRY_COMPARE(big->property("status").toInt(), 1);  // Image.Ready
    QTRY_COMPARE(bomb->property("status").toInt(), 3); // Image.Error: a missing picture
    // What the cache holds: the cell-sized picture and the refusal.
    QVERIFY(provider->cachedBytes() > 1);
    // The cache holds more than the refusal alone, and at most one 120 x 120 picture of 57600
    // bytes plus the one-byte refusal.
    QVERIFY(provider->cachedBytes() <= QImage(120, 120, QImage::Format_ARGB32).sizeInBytes() + 1);
    // One decode each for the picture and the bomb.
    QCOMPARE(provider->decodeCount(), 2);
    delete root;
}

QTEST_MAIN(ImageProviderTest)
#include "tst_imageprovider.moc"
