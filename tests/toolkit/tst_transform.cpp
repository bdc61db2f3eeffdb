/*
 * Exercises Transform's time and storage-size formatters, its pixmap to base64 round trip,
 * Platform's answers, osReleaseId's parsing of an os-release file, and the QML registration of
 * both types. initTestCase fixes the default locale once, because the expected strings depend on
 * its separators. The formatter tests are data-driven, with one row per case. The platform test
 * compares Platform against osReleaseId, and the last test builds both types from a QML document
 * to show the same results come through QML.
 */
#include "ui/toolkit/osrelease.h"
#include "ui/toolkit/platform.h"
#include "ui/toolkit/qmltypes.h"
#include "ui/toolkit/transform.h"

#include <QLocale>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTest>

using namespace brevane::toolkit;

class TransformTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void timeToString_data();
    void timeToString();
    void storageSizeToString_data();
    void storageSizeToString();
    void base64RoundTrip();
    void base64Rejects_data();
    void base64Rejects();
    void platformAnswers();
    void osReleaseId_data();
    void osReleaseId();
    void qmlCreatesBoth();
};

void TransformTest::initTestCase()
{
    // The expected sizes rely on "," as the thousands separator and "." as the decimal point.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TransformTest::timeToString_data()
{
    QTest::addColumn<qint64>("time");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");

    // For example, 3723456 ms is 1 h, 2 min, 3 s and 456 ms, which gives "01:02:03.456".
    const QString clock = QStringLiteral("hh:mm:ss.zzz");
    QTest::newRow("clock") << qint64(3723456) << clock << "01:02:03.456";
    QTest::newRow("clock zero") << qint64(0) << clock << "00:00:00.000";
    QTest::newRow("clock last of the day") << qint64(86399999) << clock << "23:59:59.999";
    // A full day or more, or a negative time, gives an empty string instead of wrapping around the
    // clock.
    QTest::newRow("clock 24 hours") << qint64(86400000) << clock << "";
    QTest::newRow("clock 25 hours") << qint64(90000000) << clock << "";
    QTest::newRow("clock negative") << qint64(-1) << clock << "";
    // 3.6e12 ms, a million hours; it also stays empty and does not overflow into a valid clock.
    QTest::newRow("clock huge") << qint64(1) * 1000 * 3600 * 1000000 << clock << "";
    // Without padding letters, the same time gives "1:2".
    QTest::newRow("other format") << qint64(3723456) << "h:m"
                                  << "1:2";

    const QString remain = QStringLiteral("remain");
    // Under 10 s the seconds are cut down (9999 -> 9 sec). From 10 s they round to the nearest ten
    // (12 -> 10, 13 -> 20), but 58 s gives 50 so the text never reads 60 sec.
    QTest::newRow("0 s") << qint64(0) << remain << "0 sec";
    QTest::newRow("5 s") << qint64(5000) << remain << "5 sec";
    QTest::newRow("9.9 s") << qint64(9999) << remain << "9 sec";
    QTest::newRow("12 s down") << qint64(12000) << remain << "10 sec";
    QTest::newRow("13 s up") << qint64(13000) << remain << "20 sec";
    QTest::newRow("47 s up") << qint64(47000) << remain << "50 sec";
    QTest::newRow("52 s down") << qint64(52000) << remain << "50 sec";
    QTest::newRow("58 s stays under a minute") << qint64(58000) << remain << "50 sec";
    QTest::newRow("1 min") << qint64(60000) << remain << "1 min";
    // Minutes and hours round with the half going down: 90 s -> 1 min but 91 s -> 2 min, and 5400
    // s -> 1 hour but 5460 s -> 2 hour. The word hour takes no plural.
    QTest::newRow("1 min 30 s") << qint64(90000) << remain << "1 min";
    QTest::newRow("1 min 31 s") << qint64(91000) << remain << "2 min";
    QTest::newRow("59 min 59 s") << qint64(3599000) << remain << "59 min";
    QTest::newRow("1 h") << qint64(3600000) << remain << "1 hour";
    QTest::newRow("1 h 30 min") << qint64(5400000) << remain << "1 hour";
    QTest::newRow("1 h 31 min") << qint64(5460000) << remain << "2 hour";
    QTest::newRow("30 h") << qint64(108000000) << remain << "30 hour";
}

void TransformTest::timeToString()
{
    QFETCH(qint64, time);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(Transform().timeToString(time, format), expected);
}

void TransformTest::storageSizeToString_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");

    // 2^40 bytes, one TB in the binary units used here.
    const qint64 tb = qint64(1) << 40;
    QTest::newRow("0") << qint64(0) << ""
                       << "0 b";
    QTest::newRow("negative") << qint64(-20) << ""
                              << "-20 b";
    QTest::newRow("1023") << qint64(1023) << ""
                          << "1023 b";
    // At 1024 bytes the unit switches to kB with one decimal; below that, bytes are shown without
    // decimals.
    QTest::newRow("1024") << qint64(1024) << ""
                          << "1.0 kB";
    QTest::newRow("1.5 MB") << qint64(1572864) << ""
                            << "1.5 MB";
    // A unit letter forces the unit whatever the size, and upper or lower case give the same
    // result: 1572864 / 1024 = 1,536.0 kB.
    QTest::newRow("1.5 MB as k") << qint64(1572864) << "k"
                                 << "1,536.0 kB";
    QTest::newRow("1.5 MB as K") << qint64(1572864) << "K"
                                 << "1,536.0 kB";
    // One byte short of 2^20 stays in kB and rounds up to 1,024.0 instead of being promoted to 1.0
    // MB.
    QTest::newRow("just under a MB") << qint64(1048575) << ""
                                     << "1,024.0 kB";
    QTest::newRow("3 GB") << 3 * (qint64(1) << 30) << ""
                          << "3.0 GB";
    QTest::newRow("3 GB as m") << 3 * (qint64(1) << 30) << "m"
                               << "3,072.0 MB";
    QTest::newRow("1 TB") << tb << ""
                          << "1.0 TB";
    QTest::newRow("1 TB as G") << tb << "G"
                               << "1,024.0 GB";
    // An unknown letter falls back to choosing the unit automatically.
    QTest::newRow("unknown format") << tb << "X"
                                    << "1.0 TB";
    // TB is the largest unit, so larger sizes grow in TB.
    QTest::newRow("2048 TB") << 2048 * tb << ""
                             << "2,048.0 TB";
}

void TransformTest::storageSizeToString()
{
    QFETCH(qint64, size);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(Transform().storageSizeToString(size, format), expected);
}

void TransformTest::base64RoundTrip()
{
    QImage image(7, 5, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // A half-transparent rectangle on a transparent ground, so the round trip must keep the alpha
    // values as well as the colours.
    QPainter(&image).fillRect(1, 1, 3, 2, QColor(10, 200, 30, 128));
    const QPixmap original = QPixmap::fromImage(image);

    Transform transform;
    const QString text = transform.pixmapToBase64(original);
    QVERIFY(!text.isEmpty());
    // Strict decoding shows the text is well-formed base64, not just non-empty.
    QVERIFY(!QByteArray::fromBase64(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors).isEmpty());
    const QPixmap back = transform.base64ToPixmap(text);
    QCOMPARE(back.size(), original.size());
    // Both sides are brought to ARGB32, so a different pixel format of the returned pixmap does
    // not fail a comparison that checks every pixel.
    QCOMPARE(back.toImage().convertToFormat(QImage::Format_ARGB32), image);
    // A null pixmap gives a null string, not merely an empty one.
    QVERIFY(transform.pixmapToBase64(QPixmap()).isNull());
}

void TransformTest::base64Rejects_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("null") << QString();
    QTest::newRow("empty") << QString("");
    // Valid base64, but it decodes to plain text and not to an image.
    QTest::newRow("not base64 of a picture") << QString("aGVsbG8gd29ybGQ=");
    // The first 30 characters of a real encoding; a cut-off picture must not decode to a partial
    // one.
    QTest::newRow("truncated") << Transform().pixmapToBase64(QPixmap(4, 4)).left(30);
}

void TransformTest::base64Rejects()
{
    QFETCH(QString, text);
    QVERIFY(Transform().base64ToPixmap(text).isNull());
}

void TransformTest::platformAnswers()
{
    Platform platform;
    // The expected values assume a Linux build.
    QCOMPARE(platform.os(), QStringLiteral("linux"));
    QVERIFY(platform.isLinux());
    QVERIFY(!platform.isWindows());
    QVERIFY(!platform.isMac());
#if defined(Q_PROCESSOR_X86_64)
    // The architecture and platform checks run only on x86-64 builds.
    QCOMPARE(platform.architecture(), Platform::x64);
    QCOMPARE(platform.platform(), QStringLiteral("linux-64"));
#endif
    // Two separate instances give the same platform string.
    QCOMPARE(platform.platform(), Platform().platform());
    const QString id = brevane::toolkit::osReleaseId();
    // Called without an argument, osReleaseId reads the machine's own file, so these checks hold
    // on any distribution.
    QCOMPARE(platform.isDebian(), id == "debian");
    QCOMPARE(platform.isUbuntu(), id == "ubuntu");
    QCOMPARE(platform.isFedora(), id == "fedora");
    // At most one distribution flag is true at a time.
    QVERIFY(int(platform.isDebian()) + int(platform.isUbuntu()) + int(platform.isFedora()) <= 1);
}

void TransformTest::osReleaseId_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << QByteArray("NAME=\"Debian GNU/Linux\"\nID=debian\n") << "debian";
    // Quotes are stripped and only the ID line counts; VERSION_ID is ignored.
    QTest::newRow("quoted") << QByteArray("ID=\"fedora\"\nVERSION_ID=39\n") << "fedora";
    // Single quotes are stripped too, and the value is lower-cased.
    QTest::newRow("single quotes, upper case") << QByteArray("ID='Ubuntu'\n") << "ubuntu";
    // ID_LIKE is not read as ID.
    QTest::newRow("only ID_LIKE") << QByteArray("ID_LIKE=debian\n") << "";
    QTest::newRow("empty file") << QByteArray() << "";
}

void TransformTest::osReleaseId()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath("os-release"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    QCOMPARE(brevane::toolkit::osReleaseId(file.fileName()), expected);
    // A file that does not exist gives a null string.
    QCOMPARE(brevane::toolkit::osReleaseId(dir.filePath("missing")), QString());
}

void TransformTest::qmlCreatesBoth()
{
    // Must run before the component is compiled, because the document imports ComponentModel 1.0.
    brevane::toolkit::registerQmlTypes();
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQml; import ComponentModel 1.0\n"
                      "QtObject {\n"
                      "  property Transform transform: Transform {}\n"
                      "  property Platform platform: Platform {}\n"
                      "  property string size: transform.storageSizeToString(1572864)\n"
                      "  property string clock: transform.timeToString(3723456)\n"
                      "  property string os: platform.platform()\n"
                      "}",
                      QUrl());
    // The scoped pointer deletes the object at the end of the test.
    QScopedPointer<QObject> object(component.create());
    // If creation fails, the component's errors are printed.
    QVERIFY2(object, qPrintable(component.errorString()));
    // The QML calls leave out the format, so these match the default-argument rows of the C++
    // tests: automatic unit, and the hh:mm:ss.zzz clock.
    QCOMPARE(object->property("size").toString(), QStringLiteral("1.5 MB"));
    QCOMPARE(object->property("clock").toString(), QStringLiteral("01:02:03.456"));
    QCOMPARE(object->property("os").toString(), Platform().platform());
}

QTEST_MAIN(TransformTest)
#include "tst_transform.moc"
