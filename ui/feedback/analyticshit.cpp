/*
 * Builds the address of one analytics event hit from a property, the event's fields, a time and
 * the desktop size. eventHitAddress packs the event into the utme parameter and then appends fixed
 * parameters, the property's values and three numbers. Those numbers are drawn from a LegacyRandom
 * seeded from the time that callers take from msecsSinceLocalEpoch. Nothing is kept between calls,
 * so the same arguments always give the same address.
 */
#include "ui/feedback/analyticshit.h"

#include "ui/feedback/legacyrandom.h"

#include <QDateTime>
#include <QUrl>

namespace brevane::feedback {

namespace {

QString encoded(const QString& text)
{
    // The percent-encoded result is plain ASCII, so reading it as Latin-1 loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// A value is sent only when the whole text is a decimal integer; it goes into the address
// unchanged, so white space around it is not accepted either.
bool isInteger(const QString& value)
{
    bool ok = false;
    value.toLongLong(&ok, 10);
    // toLongLong itself ignores surrounding white space, so " 5" parses. The trimmed comparison is
    // what refuses it.
    return ok && value.trimmed() == value;
}

} // namespace

qint64 msecsSinceLocalEpoch()
{
    // The epoch is local midnight, so the count includes the local offset. At UTC+1 it is
    // 3,600,000 larger than a UTC count.
    const QDateTime epoch(QDate(1970, 1, 1), QTime(0, 0), Qt::LocalTime);
    return epoch.msecsTo(QDateTime::currentDateTime());
}

QString eventHitAddress(const AnalyticsProperty& property, const QString& category, const QString& action,
                        const QString& label, const QString& value, qint64 msecsSinceEpoch, const QSize& desktop)
{
    // These are whole seconds, truncated: 1,700,000,123,456 ms gives "1700000123".
    const QString now = QString::number(msecsSinceEpoch / 1000);
    // The seed is the low 32 bits of the count modulo 32767, so 0 to 32766. For example, low bits
    // 40000 give seed 7233.
    LegacyRandom random(static_cast<std::uint32_t>(msecsSinceEpoch) % 32767u);
    // Each draw takes two generator steps and gives an 8-digit number. The draws happen in the
    // order utmn, utmhid, then the cookie's number, so moving a parameter changes which number it
    // gets.
    const auto draw = [&random] { return QString::number(random.between(10000000, 99999999)); };

    // The result has the form 5(category*action[*label])[(value)]. For example, "ui", "open", no
    // label and value "3" give 5(ui*open)(3).
    QString utme = QStringLiteral("5(") + encoded(category) + QLatin1Char('*') + encoded(action);
    if (!label.isEmpty())
        utme += QLatin1Char('*') + encoded(label);
    // A value that is not an integer is left out without any error.
    if (!value.isEmpty() && isInteger(value))
        utme += QStringLiteral(")(") + value;
    utme += QLatin1Char(')');

    QString address = property.collector + QLatin1Char('?');
    address += QStringLiteral("utmwv=5.1.1&");
    address += QStringLiteral("utms=3&");
    address += QStringLiteral("utmn=") + draw() + QLatin1Char('&');
    address += QStringLiteral("utmhn=") + property.hostName + QLatin1Char('&');
    address += QStringLiteral("utmt=event&");
    address += QStringLiteral("utme=") + utme + QLatin1Char('&');
    address += QStringLiteral("utmcs=UTF-8&");
    // The width and height come from the caller as given. An empty desktop gives utmsr=0x0.
    address += QStringLiteral("utmsr=%1x%2&").arg(desktop.width()).arg(desktop.height());
    address += QStringLiteral("utmsc=24-bit&");
    address += QStringLiteral("utmul=en-us&");
    address += QStringLiteral("utmje=0&");
    address += QStringLiteral("utmfl=10.0%20r2&");
    address += QStringLiteral("utmdt=-&");
    address += QStringLiteral("utmhid=") + draw() + QLatin1Char('&');
    address += QStringLiteral("utmr=-&");
    address += QStringLiteral("utmp=%2F&");
    address += QStringLiteral("utmac=") + property.accountId + QLatin1Char('&');
    // This is the cookie parameter with its separators already percent-encoded. It holds the
    // domain hash, the third random number and the current seconds three times, then the domain
    // hash again with the seconds.
    address += QStringLiteral("utmcc=__utma%3D") + property.domainHash + QLatin1Char('.') + draw() + QLatin1Char('.') +
               now + QLatin1Char('.') + now + QLatin1Char('.') + now + QStringLiteral(".1%3B%2B__utmz%3D") +
               property.domainHash + QLatin1Char('.') + now +
               QStringLiteral(".1.1.utmcsr%3D(direct)%7Cutmccn%3D(direct)%7Cutmcmd%3D(none)%3B&");
    // This parameter comes last, so it is the only one without a trailing '&'.
    address += QStringLiteral("utmu=6AAAAAAAAAAAAAAAQ~");
    return address;
}

} // namespace brevane::feedback
