#pragma once

#include <QSize>
#include <QString>

namespace brevane::feedback {

// The analytics property events are reported to.
struct AnalyticsProperty {
    QString collector; // full address of "/__utm.gif"
    QString accountId;
    QString hostName;
    QString domainHash;
};

// The address of one event hit. `msecsSinceEpoch` counts from 1970-01-01 00:00 local time;
// it seeds the three random numbers, so two hits of the same millisecond share them.
QString eventHitAddress(const AnalyticsProperty& property, const QString& category, const QString& action,
                        const QString& label, const QString& value, qint64 msecsSinceEpoch, const QSize& desktop);

// Milliseconds from 1970-01-01 00:00 local time to now.
qint64 msecsSinceLocalEpoch();

} // namespace brevane::feedback
