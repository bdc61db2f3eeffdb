/*
 * Exercises PhotoViewModel against an ImageProvider. Each test builds a store Photo with
 * makePhoto, wraps it in a view model, and checks three things: the id the model publishes, what
 * the provider then holds for that id, and the model's Qt properties and actions. A UrlSink is
 * installed in initTestCase and removed in cleanupTestCase, so the URLs the actions try to open
 * are recorded in its opened list. main calls isolateHome before the application exists, and the
 * tests that write files put them under QDir::home().
 */
#include "test_env.h"
#include "url_sink.h"
#include "tests/support/encoded_image.h"

#include "ui/toolkit/imageprovider.h"
#include "core/store/photo.h"
#include "ui/viewmodel/photoviewmodel.h"

#include <QAction>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

using namespace brevane::viewmodel;
namespace store = brevane::store;

namespace {

// The picture is always 40x30, so every decoded thumbnail has a size the tests can compare
// against.
std::shared_ptr<store::Bytes> jpegBytes(QColor color)
{
    const QByteArray data = encodedImage(color, QSize(40, 30));
    return std::make_shared<store::Bytes>(data.begin(), data.end());
}

// With the defaults, every record gets the same id; backgroundFollowsThePhotoId relies on two such
// records matching.
std::shared_ptr<store::Photo> makePhoto(std::shared_ptr<store::Bytes> thumbnail, const std::string& title = "caption",
                                        const std::string& file = "", const std::string& thumbnailFile = "",
                                        const std::string& id = "1371111111_42")
{
    brevane::site::PhotoDesc desc;
    desc.id = id;
    // The query with an ampersand and a percent escape lets copyUrlPutsOriginalUrl check that the
    // address reaches the clipboard unchanged.
    desc.originalUrl = "http://127.0.0.1:9/pic/1371111111_42_o.jpg?a=1&b=%41";
    desc.title_utf8 = title;
    // Impl takes the thumbnail file before the photo file, the reverse of makePhoto's own
    // parameter order.
    auto impl = std::make_shared<store::Photo::Impl>(desc, std::move(thumbnail), thumbnailFile, file);
    return std::make_shared<store::Photo>(impl);
}

} // namespace

class TestPhotoViewModel : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void thumbnailMovesIntoProvider();
    void storedThumbnailReadWhenShown();
    void idsAreUnique();
    void noThumbnail_data();
    void noThumbnail();
    void undecodableThumbnailStillGetsId();
    void propertiesAndActions();
    void copyUrlPutsOriginalUrl();
    void backgroundFollowsThePhotoId();
    void previewAndShowWaitForDownload();

private:
    // One provider is shared by most tests, so ids from earlier tests stay in it;
    // storedThumbnailReadWhenShown uses its own provider so its decode count starts at zero.
    std::shared_ptr<brevane::toolkit::ImageProvider> photos_ = std::make_shared<brevane::toolkit::ImageProvider>();
    UrlSink sink_;
};

void TestPhotoViewModel::cleanupTestCase()
{
    sink_.uninstall();
}

void TestPhotoViewModel::initTestCase()
{
    sink_.install();
}

void TestPhotoViewModel::thumbnailMovesIntoProvider()
{
    auto photo = makePhoto(jpegBytes(Qt::red));
    // The second argument becomes the isNew property, as propertiesAndActions checks.
    PhotoViewModel vm(photo, true, photos_);

    // The id is a braced, lowercase, hyphenated 8-4-4-4-12 hex form.
    QVERIFY(QRegularExpression(QStringLiteral("^\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-"
                                              "[0-9a-f]{12}\\}$"))
                .match(vm.photo())
                .hasMatch());
    QSize size;
    const QPixmap stored = photos_->requestPixmap(vm.photo(), &size, QSize());
    QCOMPARE(size, QSize(40, 30));
    QVERIFY(!stored.isNull());
    // The record keeps no second copy of the bytes, not even their storage.
    QVERIFY(photo->thumbnail()->empty());
    // Capacity 0 means the storage was released, not merely cleared.
    QCOMPARE(photo->thumbnail()->capacity(), 0u);
    // A second view model for the same record finds nothing left.
    PhotoViewModel again(photo, false, photos_);
    // Once the bytes have moved out, the record looks like one with no thumbnail, so the second
    // model gets no id.
    QVERIFY(again.photo().isEmpty());
}

void TestPhotoViewModel::storedThumbnailReadWhenShown()
{
    // A restored photo has no bytes, only its file: it gets an id, and nothing is read
    // until the picture is asked for.
    auto provider = std::make_shared<brevane::toolkit::ImageProvider>();
    // The space in the file name makes the lookup use a path that contains a space.
    const QString file = QDir::home().filePath(QStringLiteral("thumb 1.jpg"));
    PhotoViewModel vm(makePhoto(nullptr, "t", "", file.toStdString()), false, provider);
    QVERIFY(!vm.photo().isEmpty());
    // A decode count of zero proves that construction touched neither the file nor the decoder.
    QCOMPARE(provider->decodeCount(), 0);
    // Written only now, after the view model was made.
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    const auto bytes = jpegBytes(Qt::green);
    out.write(reinterpret_cast<const char*>(bytes->data()), qint64(bytes->size()));
    out.close();
    QSize size;
    // The file exists only now, so a non-null image shows the read happens on request and not when
    // the model is built.
    QVERIFY(!provider->requestImage(vm.photo(), &size, QSize()).isNull());
    QCOMPARE(size, QSize(40, 30));
    QCOMPARE(provider->decodeCount(), 1);
}

void TestPhotoViewModel::idsAreUnique()
{
    QSet<QString> ids;
    std::vector<std::unique_ptr<PhotoViewModel>> vms;
    // All twenty records share a title and the default id, yet each model must get a distinct id.
    for (int i = 0; i < 20; ++i) {
        vms.push_back(std::make_unique<PhotoViewModel>(makePhoto(jpegBytes(Qt::blue), "same"), false, photos_));
        ids.insert(vms.back()->photo());
    }
    QCOMPARE(ids.size(), 20);
}

void TestPhotoViewModel::noThumbnail_data()
{
    QTest::addColumn<bool>("null");
    QTest::newRow("null bytes") << true;
    QTest::newRow("empty bytes") << false;
}

void TestPhotoViewModel::noThumbnail()
{
    QFETCH(bool, null);
    // Null bytes and empty bytes both give an empty id, and the "photo" property agrees with the
    // getter.
    PhotoViewModel vm(makePhoto(null ? nullptr : std::make_shared<store::Bytes>()), false, photos_);
    QCOMPARE(vm.photo(), QString());
    QCOMPARE(vm.property("photo").toString(), QString());
}

void TestPhotoViewModel::undecodableThumbnailStillGetsId()
{
    // One hundred identical bytes that do not decode still get an id, and are still moved out of
    // the record; the provider then returns a null pixmap.
    auto photo = makePhoto(std::make_shared<store::Bytes>(100, 0x5a));
    PhotoViewModel vm(photo, false, photos_);
    QVERIFY(!vm.photo().isEmpty());
    QVERIFY(photo->thumbnail()->empty());
    QSize size;
    QVERIFY(photos_->requestPixmap(vm.photo(), &size, QSize()).isNull());
}

void TestPhotoViewModel::propertiesAndActions()
{
    // The title bytes are UTF-8 and must come back equal to the QString on the next line.
    PhotoViewModel vm(makePhoto(nullptr, "\xd0\xbf\xd1\x91\xd1\x82\xd1\x80 \xc3\xa9t\xc3\xa9"), true, photos_);
    QCOMPARE(vm.property("title").toString(), QString::fromUtf8("пётр été"));
    QCOMPARE(vm.property("isNew").toBool(), true);
    const QMetaObject* meta = vm.metaObject();
    QStringList names;
    // Starting at propertyOffset skips QObject's own properties; the list must match the
    // declaration order.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        names << QString::fromLatin1(meta->property(i).name());
    QCOMPARE(names, QStringList({"title", "photo", "isNew", "previewPhotoAction", "showPhotoAction", "copyUrlAction",
                                 "background"}));
    for (auto* action : {vm.previewPhotoAction(), vm.showPhotoAction(), vm.copyUrlAction()}) {
        QVERIFY(action);
        QVERIFY(action->isEnabled());
        // Each action is a child of the view model, so it is destroyed along with it.
        QCOMPARE(action->parent(), &vm);
    }
}

void TestPhotoViewModel::copyUrlPutsOriginalUrl()
{
    PhotoViewModel vm(makePhoto(nullptr), false, photos_);
    QSignalSpy noticed(&vm, &PhotoViewModel::noticed);
    // Seeding the clipboard makes a trigger that copied nothing fail the comparison.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    vm.copyUrlAction()->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Clipboard),
             QStringLiteral("http://127.0.0.1:9/pic/1371111111_42_o.jpg?a=1&b=%41"));
    QCOMPARE(noticed.size(), 1);
    QCOMPARE(noticed.first().first().toString(), QStringLiteral("Address copied"));
}

// A cell built again as the list scrolls must show the same colour: it follows the id.
void TestPhotoViewModel::backgroundFollowsThePhotoId()
{
    PhotoViewModel first(makePhoto(nullptr), false, photos_);
    PhotoViewModel again(makePhoto(nullptr), false, photos_);
    // This record differs from the first two only in its id.
    PhotoViewModel other(makePhoto(nullptr, "caption", "", "", "1371111112_42"), false, photos_);
    // The background is a lowercase #rrggbb colour string.
    QVERIFY(QRegularExpression(QStringLiteral("^#[0-9a-f]{6}$")).match(first.background()).hasMatch());
    QCOMPARE(again.background(), first.background());
    QVERIFY(other.background() != first.background());
}

void TestPhotoViewModel::previewAndShowWaitForDownload()
{
    const QString file = QDir::home().filePath(QStringLiteral("photo 1.jpg"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // One byte is enough: the file only has to exist, and it is never decoded.
    out.write("x");
    out.close();
    auto photo = makePhoto(nullptr, "t", file.toStdString());
    PhotoViewModel vm(photo, false, photos_);

    sink_.opened.clear();
    QSignalSpy noticed(&vm, &PhotoViewModel::noticed);
    vm.previewPhotoAction()->trigger();
    vm.showPhotoAction()->trigger();
    QCOMPARE(sink_.opened.size(), 0);
    // Not silent: the person hears why nothing opened.
    QCOMPARE(noticed.size(), 2);
    // Both triggers notice with the same message; only the last one is compared.
    QCOMPARE(noticed.last().first().toString(), QStringLiteral("The photo has not been downloaded yet."));

    // After the record is marked downloaded, preview opens the file and adds no further notice.
    photo->record()->setDownloaded(true);
    vm.previewPhotoAction()->trigger();
    QCOMPARE(sink_.opened.size(), 1);
    QCOMPARE(noticed.size(), 2);
    // The sink receives a local-file URL that resolves to the same canonical path as the file
    // written above.
    QCOMPARE(sink_.opened.first().toLocalFile(), QFileInfo(file).canonicalFilePath());
}

int main(int argc, char** argv)
{
    isolateHome();
    QGuiApplication app(argc, argv);
    TestPhotoViewModel test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_photoviewmodel.moc"
