/*
 * Formats values for QML. Durations in milliseconds become a rounded remaining-time text or a
 * time-of-day text, byte counts become a binary-unit text, and pixmaps go to and from base64 of
 * their QDataStream form. The anonymous helpers do the rounding and the unit formatting.
 */
#include "ui/toolkit/transform.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QLocale>
#include <QTime>

namespace brevane::toolkit {

namespace {

// Looks texts up in the "QObject" context, the same one the QT_TRANSLATE_NOOP marks below give, so
// the extracted strings and the lookup match.
QString unitText(const char* text, qint64 value)
{
    return QCoreApplication::translate("QObject", text).arg(value);
}

QString remainingText(qint64 hours, qint64 minutes, qint64 seconds)
{
    // Rounds to the nearest hour: 1 h 31 min gives "2 hour", while 1 h 30 min gives "1 hour".
    if (hours >= 1)
        return unitText(QT_TRANSLATE_NOOP("QObject", "%1 hour"), hours + (minutes > 30 ? 1 : 0));
    // More than 30 seconds adds a minute, capped at 59 so the text never reads "60 min": 5 min 31
    // s gives 6, and 59 min 45 s gives 59.
    if (minutes >= 1)
        return unitText(QT_TRANSLATE_NOOP("QObject", "%1 min"),
                        seconds <= 30 ? minutes : qMin<qint64>(minutes + 1, 59));
    if (seconds <= 9)
        return unitText(QT_TRANSLATE_NOOP("QObject", "%1 sec"), seconds);
    // Tens of seconds: round up from a last digit of 3, but never up to a whole minute.
    const qint64 tens = seconds / 10 * 10;
    // 47 s gives 50, 42 s gives 40, and 53 s stays 50.
    const bool up = seconds % 10 >= 3 && seconds < 50;
    return unitText(QT_TRANSLATE_NOOP("QObject", "%1 sec"), up ? tens + 10 : tens);
}

QString withUnit(double value, const char* unit)
{
    return QStringLiteral("%1 %2").arg(QLocale().toString(value, 'f', 1), QLatin1String(unit));
}

} // namespace

Transform::Transform(QObject* parent) : QObject(parent) {}

QString Transform::timeToString(qint64 time, const QString& format) const
{
    const qint64 hours = time / 3600000;
    const qint64 r1 = time - hours * 3600000;
    const qint64 minutes = r1 / 60000;
    const qint64 r2 = r1 - minutes * 60000;
    const qint64 seconds = r2 / 1000;
    const qint64 milliseconds = r2 - seconds * 1000;

    // Checked before the range test, so 90000000 ms (25 hours) still gives "25 hour".
    if (format == QLatin1String("remain"))
        return remainingText(hours, minutes, seconds);
    if (time < 0 || hours >= 24)
        return QString();
    // 3723004 ms splits into 1, 2, 3 and 4, which the default format shows as "01:02:03.004".
    return QTime(int(hours), int(minutes), int(seconds), int(milliseconds)).toString(format);
}

QString Transform::storageSizeToString(qint64 size, const QString& format) const
{
    if (size <= 1023)
        return QStringLiteral("%1 b").arg(size);
    const auto is = [&format](QLatin1String unit) { return format.compare(unit, Qt::CaseInsensitive) == 0; };
    // Each step divides by 1024 and prints one decimal in the user's locale: 1536 gives "1.5 kB"
    // and 1572864 gives "1.5 MB". With format "K", even gigabytes stay in kB.
    double value = double(size) / 1024;
    if (value < 1024 || is(QLatin1String("K")))
        return withUnit(value, "kB");
    value /= 1024;
    if (value < 1024 || is(QLatin1String("M")))
        return withUnit(value, "MB");
    value /= 1024;
    if (value < 1024 || is(QLatin1String("G")))
        return withUnit(value, "GB");
    return withUnit(value / 1024, "TB");
}

QPixmap Transform::base64ToPixmap(const QString& base64) const
{
    // An empty but non-null string decodes to no bytes and so also gives a null pixmap.
    if (base64.isNull())
        return QPixmap();
    const QByteArray bytes = QByteArray::fromBase64(base64.toLatin1());
    if (bytes.isEmpty())
        return QPixmap();
    QPixmap pixmap;
    QDataStream stream(bytes);
    stream >> pixmap;
    return pixmap;
}

QString Transform::pixmapToBase64(const QPixmap& pixmap) const
{
    if (pixmap.isNull())
        return QString();
    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream << pixmap;
    }
    if (bytes.isEmpty())
        return QString();
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace brevane::toolkit
