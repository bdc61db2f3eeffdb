/*
 * Keeps one process-wide reporter and turns each event into a hit address that is sent off the
 * calling thread. initialize replaces the instance held in a function-local owner, and get returns
 * it or null. addEvent builds the address from the current local-epoch time and the primary
 * screen's virtual desktop size. It then hands the sending to runInBackground, whose task only
 * opens the address and ignores the outcome.
 */
#include "ui/feedback/googleanalytics.h"

#include "ui/feedback/backgroundpool.h"
#include "core/feeds/limits/feed_limits.h"
#include "core/http/client.h"
#include "core/http/user_agent.h"

#include <QGuiApplication>
#include <QScreen>

#include <memory>

namespace brevane::feedback {

namespace {

std::unique_ptr<GoogleAnalytics>& instance()
{
    // This owns the instance until exit. Each initialize deletes the previous instance, so a
    // pointer taken from get() is stale after a later initialize.
    static std::unique_ptr<GoogleAnalytics> single;
    return single;
}

QSize desktopSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the size is 0x0, and the hit then carries utmsr=0x0.
    return screen ? screen->virtualGeometry().size() : QSize(0, 0);
}

void sendHit(const std::string& address)
{
    // The answer is never read; the open still times out like a page's.
    auto request = brevane::feeds::limits::siteRequest(brevane::http::userAgent, 0, address);
    request.connectionType = "Keep-Alive";
    // Analytics are optional: a hit that cannot go is lost.
    brevane::http::open(address, request);
}

} // namespace

GoogleAnalytics::GoogleAnalytics(AnalyticsProperty account) : account_(std::move(account)) {}

void GoogleAnalytics::initialize(const QString& accountId, const QString& hostName, const QString& domainHash,
                                 const QString& collector)
{
    instance().reset(new GoogleAnalytics({collector, accountId, hostName, domainHash}));
}

GoogleAnalytics* GoogleAnalytics::get()
{
    return instance().get();
}

void GoogleAnalytics::addEvent(const QString& category, const QString& action, const QString& label,
                               const QString& value)
{
    const QString address =
        eventHitAddress(account_, category, action, label, value, msecsSinceLocalEpoch(), desktopSize());
    // The task captures its own copy of the address and does not refer to this object, which a
    // later initialize may delete before the task runs.
    runInBackground([hit = address.toStdString()] { sendHit(hit); });
}

} // namespace brevane::feedback
