#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QPixmap>
#include <QString>

namespace brevane::toolkit {

// Turns durations, byte counts and pictures into display texts for QML, and back. No state.
class Transform : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit Transform(QObject* parent = nullptr);

    // `time` in milliseconds. The format "remain" gives a rounded text of the remaining time;
    // any other format is a time-of-day format, and 24 hours or more, or a negative time,
    // gives an empty text.
    Q_INVOKABLE QString timeToString(qint64 time, const QString& format = QStringLiteral("hh:mm:ss.zzz")) const;
    // `format` "K", "M" or "G" (any case) names the largest unit allowed; otherwise up to TB.
    Q_INVOKABLE QString storageSizeToString(qint64 size, const QString& format = QString()) const;
    Q_INVOKABLE QPixmap base64ToPixmap(const QString& base64) const;
    Q_INVOKABLE QString pixmapToBase64(const QPixmap& pixmap) const;
};

} // namespace brevane::toolkit
