/*
 * Starts the notification feed check on construction and handles the fetched feed when it arrives
 * as a posted event. The guard handed to the check's handler is closed in the destructor, so a
 * late answer reaches nobody. event() lets a feed act at most once per calendar day, recorded in
 * QSettings. A common message with a new id is announced first; otherwise an update for this
 * platform with a higher version is offered.
 */
#include "ui/feedback/notification.h"

#include "core/feeds/notification/check.h"
#include "ui/toolkit/platform.h"
#include "ui/feedback/externalurl.h"
#include "ui/feedback/notificationevent.h"

#include <QCoreApplication>
#include <QDate>
#include <QSettings>

namespace brevane::feedback {

namespace {

const char lastDateKey[] = "Notification/lastDate";
const char commonIdKey[] = "Notification/commonId";

QString text(const std::string& bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace

Notification::Notification(const QString& feedAddress, const QString& userAgent, QObject* parent)
    : QObject(parent), guard_(toolkit::GuardedTarget::create(this))
{
    // The functor holds the guard by shared pointer, so the background check never holds this
    // object directly.
    brevane::feeds::notification::checkAsync(feedAddress.toStdString(), NotificationFunctor(guard_),
                                             userAgent.toStdString());
}

Notification::~Notification()
{
    // The guard is closed first, so a post arriving during the rest of the destruction is dropped.
    guard_->close();
}

bool Notification::event(QEvent* e)
{
    if (!NotificationEvent::is(e))
        return QObject::event(e);
    const auto& feed = *NotificationEvent::valueOf(e);

    QSettings settings;
    const QDate today = QDate::currentDate();
    // The default date lies before any real date, so the first run passes. The date is stored
    // before anything is announced, so a feed with nothing new still uses up the day.
    if (today <= settings.value(lastDateKey, QDate(1975, 2, 28)).toDate())
        return true; // examined today already, or the clock went back
    settings.setValue(lastDateKey, today);

    const auto& common = feed.common();
    // A new id with an empty message is not stored, and handling falls through to the update
    // check.
    if (text(common.id) != settings.value(commonIdKey).toString() && !common.message.empty()) {
        emit messageReceived(text(common.message));
        settings.setValue(commonIdKey, text(common.id));
        return true;
    }

    brevane::feeds::notification::Item update;
    if (!feed.findUpdate(toolkit::Platform().platform().toStdString(), update))
        return true;
    // Versions compare as strings, character by character. For example, "2.0.1" is greater than
    // "2.0", so an update is offered.
    if (QCoreApplication::applicationVersion() < text(update.version)) {
        bool needUpdate = false;
        // needUpdate can only be set by receivers that run directly, inside this emit. A queued
        // receiver cannot change it.
        emit updateReceived(text(update.message), needUpdate);
        if (needUpdate)
            openExternalUrl(text(update.url));
    }
    return true;
}

} // namespace brevane::feedback
