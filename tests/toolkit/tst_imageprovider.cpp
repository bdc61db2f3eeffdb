#include "ui/toolkit/imageprovider.h"
#include "ui/toolkit/proxyimageprovider.h"
#include "tests/support/encoded_image.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSharedPointer>
#include <QTest>

using namespace ComponentModel;

namespace {

QPixmap filled(QSize size, QColor color)
{
    QPixmap pixmap(size);
    pixmap.fill(color);
    return pixmap;
}

QByteArray encoded(QSize size, QColor color)
{
    return encodedImage(color, size, "PNG");
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QColor colorOf(const QImage& image)
{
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
};

void ImageProviderTest::requests_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("reported");
    QTest::addColumn<QSize>("returned");

    QTest::newRow("unknown id") << "nobody" << QSize() << QSize(0, 0) << QSize();
    QTest::newRow("ids are case-sensitive") << "P1" << QSize() << QSize(0, 0) << QSize();
    QTest::newRow("unknown id with a size") << "nobody" << QSize(60, 40) << QSize(0, 0) << QSize();
    QTest::newRow("no requested size") << "p1" << QSize() << QSize(120, 120) << QSize(120, 120);
    QTest::newRow("scaled, aspect ignored") << "p1" << QSize(60, 40) << QSize(120, 120) << QSize(60, 40);
    QTest::newRow("one side zero") << "p1" << QSize(60, 0) << QSize(120, 120) << QSize(120, 120);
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
    QCOMPARE(proxy.requestPixmap("p", &size, {60, 40}).size(), QSize(60, 40));
    QCOMPARE(size, QSize(120, 120));
    QVERIFY(proxy.requestPixmap("q", &size, {}).isNull());
    QCOMPARE(size, QSize(0, 0));
}

void ImageProviderTest::proxyOfVanishedTarget()
{
    auto* target = new ImageProvider;
    target->setPixmap("p", filled({4, 4}, Qt::red));
    ProxyImageProvider proxy(target);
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

    for (int view = 0; view < 2; ++view) {
        auto* quickView = new QQuickView;
        quickView->engine()->addImageProvider("photos", new ProxyImageProvider(provider.data()));
        QQmlComponent component(quickView->engine());
        component.setData(("import QtQuick; Image { source: \"image://photos/" + id + "\" }").toUtf8(), QUrl());
        auto* image = qobject_cast<QQuickItem*>(component.create());
        QVERIFY2(image, qPrintable(component.errorString()));
        image->setParent(quickView->contentItem());
        image->setParentItem(quickView->contentItem());
        QTRY_COMPARE(image->property("status").toInt(), 1); // Image.Ready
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
    QCOMPARE(provider.requestImage("a", &size, {15, 15}).size(), QSize(15, 15));
    QCOMPARE(provider.decodeCount(), 1); // the second came from the cache
    QCOMPARE(provider.cachedBytes(), QImage(30, 20, QImage::Format_RGB32).sizeInBytes());

    // A missing or broken file gives nothing, and is tried again next time.
    for (const char* id : {"none", "junk"}) {
        size = QSize(1, 1);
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
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < colors.size(); ++i) {
            QCOMPARE(colorOf(provider.requestImage(QString::number(i), nullptr, {})), colors[i]);
            QVERIFY(provider.cachedBytes() <= 3 * pictureBytes);
        }
    }
    // Six pictures through room for three, twice: every request had to read its file again.
    QCOMPARE(provider.decodeCount(), 12);
    QCOMPARE(provider.cachedBytes(), 3 * pictureBytes);
    // The last three are still there.
    for (int i = 3; i < colors.size(); ++i)
        provider.requestImage(QString::number(i), nullptr, {});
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
    ImageProvider provider(false, QImage(50, 50, QImage::Format_RGB32).sizeInBytes());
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
    ImageProvider provider(true, 4 * QImage(20, 20, QImage::Format_RGB32).sizeInBytes());
    for (int i = 0; i < 16; ++i) {
        const QString file = dir.filePath(QString::number(i) + ".png");
        QVERIFY(writeFile(file, encoded({20, 20}, QColor::fromHsv(i * 20, 255, 255))));
        provider.setSource(QString::number(i), file, i % 2 ? encoded({20, 20}, Qt::black) : QByteArray());
    }
    QThreadPool pool;
    pool.setMaxThreadCount(4);
    QAtomicInt failures;
    for (int worker = 0; worker < 4; ++worker) {
        pool.start([&, worker] {
            for (int n = 0; n < 200; ++n) {
                const QString id = QString::number((n * 7 + worker) % 16);
                if (provider.requestImage(id, nullptr, {}).size() != QSize(20, 20))
                    failures.ref();
                if (n % 50 == 0)
                    provider.setSource(id, dir.filePath(id + ".png"));
            }
        });
    }
    pool.waitForDone();
    QCOMPARE(failures.loadRelaxed(), 0);
}

QTEST_MAIN(ImageProviderTest)
#include "tst_imageprovider.moc"
