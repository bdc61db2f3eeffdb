/*
 * Tests ImageProvider, which holds pixmaps by id and serves them to QML, and ProxyImageProvider,
 * which forwards requests to a provider it is given. Direct requests check the reported size,
 * scaling, unknown ids and replacing an id. The proxy tests check forwarding and a target deleted
 * while the proxy still exists. The last test registers a proxy in two QML engines in turn and
 * checks that the shared provider outlives both.
 */
#include "componentmodel/imageprovider.h"
#include "componentmodel/proxyimageprovider.h"

#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSharedPointer>
#include <QTest>

using namespace ComponentModel;

namespace {

QPixmap filled(QSize size, QColor color) {
    QPixmap pixmap(size);
    pixmap.fill(color);
    return pixmap;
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
};

void ImageProviderTest::requests_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("reported");
    QTest::addColumn<QSize>("returned");

    // An unknown id reports 0x0 and gives a null pixmap, whatever size is asked for.
    QTest::newRow("unknown id") << "nobody" << QSize() << QSize(0, 0) << QSize();
    QTest::newRow("ids are case-sensitive") << "P1" << QSize() << QSize(0, 0) << QSize();
    QTest::newRow("unknown id with a size") << "nobody" << QSize(60, 40) << QSize(0, 0) << QSize();
    QTest::newRow("no requested size") << "p1" << QSize() << QSize(120, 120) << QSize(120, 120);
    // A 120x120 pixmap asked for at 60x40 comes back at exactly 60x40, while the reported size
    // stays the original 120x120.
    QTest::newRow("scaled, aspect ignored")
        << "p1" << QSize(60, 40) << QSize(120, 120) << QSize(60, 40);
    // A request with a zero side is treated as no request, so the full 120x120 pixmap comes back.
    QTest::newRow("one side zero") << "p1" << QSize(60, 0) << QSize(120, 120) << QSize(120, 120);
    QTest::newRow("id with slashes") << "user/p 2.jpg" << QSize() << QSize(10, 20) << QSize(10, 20);
}

void ImageProviderTest::requests() {
    QFETCH(QString, id);
    QFETCH(QSize, requested);
    QFETCH(QSize, reported);
    QFETCH(QSize, returned);

    ImageProvider provider;
    QCOMPARE(provider.imageType(), QQuickImageProvider::Pixmap);
    provider.setPixmap("p1", filled({120, 120}, Qt::red));
    provider.setPixmap("user/p 2.jpg", filled({10, 20}, Qt::blue));

    // Starts at -5x-5, so the comparison proves the size was written, even for an unknown id.
    QSize size(-5, -5);
    const QPixmap pixmap = provider.requestPixmap(id, &size, requested);
    QCOMPARE(size, reported);
    // A null pixmap is expected exactly when the row's returned size is the invalid QSize().
    QCOMPARE(pixmap.isNull(), !returned.isValid());
    if (returned.isValid())
        QCOMPARE(pixmap.size(), returned);
    // The size pointer may be left out.
    QCOMPARE(provider.requestPixmap(id, nullptr, requested).size(), pixmap.size());
}

void ImageProviderTest::replacingAnId() {
    ImageProvider provider;
    provider.setPixmap("p", filled({4, 4}, Qt::red));
    // The second setPixmap for "p" replaces the first, so both its size and its colour are served.
    provider.setPixmap("p", filled({8, 8}, Qt::green));
    QSize size;
    const QImage image = provider.requestPixmap("p", &size, {}).toImage();
    QCOMPARE(size, QSize(8, 8));
    QCOMPARE(image.pixelColor(3, 3), QColor(Qt::green));
}

void ImageProviderTest::proxyForwards() {
    ImageProvider target;
    target.setPixmap("p", filled({120, 120}, Qt::red));
    ProxyImageProvider proxy(&target);
    QCOMPARE(proxy.imageType(), QQuickImageProvider::Pixmap);

    QSize size;
    QCOMPARE(proxy.requestPixmap("p", &size, {60, 40}).size(), QSize(60, 40));
    QCOMPARE(size, QSize(120, 120));
    // A miss through the proxy also reports 0x0.
    QVERIFY(proxy.requestPixmap("q", &size, {}).isNull());
    QCOMPARE(size, QSize(0, 0));
}

void ImageProviderTest::proxyOfVanishedTarget() {
    auto* target = new ImageProvider;
    target->setPixmap("p", filled({4, 4}, Qt::red));
    ProxyImageProvider proxy(target);
    // The target is deleted while the proxy still holds it; both pixmap and image requests must
    // then come back null with size 0x0.
    delete target;
    QSize size(1, 1);
    QVERIFY(proxy.requestPixmap("p", &size, {}).isNull());
    QCOMPARE(size, QSize(0, 0));
    QVERIFY(proxy.requestImage("p", &size, {}).isNull());
}

void ImageProviderTest::engineGoesProviderStays() {
    auto provider = QSharedPointer<ImageProvider>::create();
    // Ids are braced UUIDs, as the photo view models make them: the braces reach the
    // provider percent-encoded.
    const QString id = QStringLiteral("{6f0c2a1e-93b4-4c55-8f2d-0a1b2c3d4e5f}");
    provider->setPixmap(id, filled({120, 120}, Qt::red));

    // Two views in turn: each engine takes the proxy it is given and deletes it with the view, so
    // the provider must survive the first engine in order to serve the second.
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
        // The full 120x120 source size shows that the pixmap reached QML through the proxy.
        QCOMPARE(image->property("sourceSize").toSize(), QSize(120, 120));
        delete quickView; // the engine deletes its proxy, never the provider
    }
    // With both engines gone, the shared provider still answers directly with its original pixmap.
    QSize size;
    const QPixmap pixmap = provider->requestPixmap(id, &size, {});
    QCOMPARE(size, QSize(120, 120));
    QCOMPARE(pixmap.toImage().pixelColor(0, 0), QColor(Qt::red));
}

QTEST_MAIN(ImageProviderTest)
#include "tst_imageprovider.moc"
