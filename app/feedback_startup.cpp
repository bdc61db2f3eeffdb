/*
 * Starts the analytics and advertisement services and builds the notification service, all pointed
 * at addresses under the site base. createNotification reads the feed address from the settings,
 * so writeApplicationProperties must have stored "webNotification" before it is called.
 */
#include "app/feedback_startup.h"

#include "ui/toolkit/platform.h"
#include "ui/feedback/advertisement.h"
#include "ui/feedback/googleanalytics.h"

#include <QSettings>

namespace brevane::app {

namespace {

// Our analytics property.
const char analyticsAccount[] = "UA-31415926-1";
const char analyticsHost[] = "glimmet.example";
const char analyticsDomainHash[] = "271828182";

} // namespace

void startFeedbackServices(const QString& siteBase, const QString& version)
{
    // The base carries no trailing slash, so appending "/__utm.gif" yields a single separator.
    feedback::GoogleAnalytics::initialize(QString::fromLatin1(analyticsAccount), QString::fromLatin1(analyticsHost),
                                          QString::fromLatin1(analyticsDomainHash),
                                          siteBase + QStringLiteral("/__utm.gif"));
    feedback::Advertisement::initialize(QString::fromLatin1(advertisementProduct), version,
                                        siteBase + QStringLiteral("/files/advertisement/glimmet.xml"));
}

QString clientDescription(const QString& applicationName, const QString& version)
{
    return applicationName + QLatin1Char(' ') + version + QStringLiteral(", ") + toolkit::Platform().platform();
}

std::unique_ptr<feedback::Notification> createNotification(QSettings& settings, const QString& clientDescription)
{
    // With no parent object, the returned unique_ptr alone decides when the service is deleted.
    return std::make_unique<feedback::Notification>(settings.value(QStringLiteral("webNotification")).toString(),
                                                    clientDescription, nullptr);
}

} // namespace brevane::app
