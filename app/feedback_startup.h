#pragma once

#include "ui/feedback/notification.h"

#include <QObject>
#include <QString>

#include <memory>

class QSettings;

namespace brevane::app {

inline constexpr char runCategory[] = "Glimmet";
inline constexpr char advertisementProduct[] = "glimmet";

// Starts the process-wide analytics and advertisement services against our site
// (`siteBase`, no trailing "/"), for this `version`.
void startFeedbackServices(const QString& siteBase, const QString& version);

// "Kestro Glimmet 1.0.1.50, linux-64": sent to our feeds as the User-Agent.
QString clientDescription(const QString& applicationName, const QString& version);

// The notification service for the feed stored under "webNotification"; owned by the caller
// and deleted after the event loop.
std::unique_ptr<feedback::Notification> createNotification(QSettings& settings, const QString& clientDescription);

// Connects the notification service to the main view model. The update offer passes its
// answer back by reference, so that connection is always direct.
template <class ViewModel> void connectNotification(feedback::Notification& notification, ViewModel& viewModel)
{
    QObject::connect(&notification, &feedback::Notification::messageReceived, &viewModel, &ViewModel::receiveMessage);
    QObject::connect(&notification, &feedback::Notification::updateReceived, &viewModel, &ViewModel::receiveUpdate,
                     Qt::DirectConnection);
}

} // namespace brevane::app
