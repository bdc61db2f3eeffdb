#pragma once

#include "ui/feedback/analyticshit.h"

#include <QObject>
#include <QString>

namespace brevane::feedback {

// Reports usage events as analytics event hits. One process-wide instance.
class GoogleAnalytics : public QObject {
    Q_OBJECT
public:
    // Makes the process-wide instance, replacing (and deleting) an earlier one. Hits go to
    // `collector`, the full address of the collector's "/__utm.gif".
    static void initialize(const QString& accountId, const QString& hostName, const QString& domainHash,
                           const QString& collector);
    // Null before initialize().
    static GoogleAnalytics* get();

    // Builds the hit here and sends it from a pool thread; returns at once.
    Q_INVOKABLE void addEvent(const QString& category, const QString& action, const QString& label = QString(),
                              const QString& value = QString());

private:
    explicit GoogleAnalytics(AnalyticsProperty account);

    const AnalyticsProperty account_;
};

} // namespace brevane::feedback
