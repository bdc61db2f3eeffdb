#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace brevane::toolkit {
class GuardedTarget;
}

namespace brevane::feedback {

// Fetches the notification feed once per start and, at most once a day, announces a new
// common message or an update offer for this platform.
class Notification : public QObject {
    Q_OBJECT
public:
    // Starts the fetch of `feedAddress`, sending `userAgent` (the client description).
    Notification(const QString& feedAddress, const QString& userAgent, QObject* parent = nullptr);
    ~Notification() override;

    bool event(QEvent* e) override;

signals:
    void messageReceived(const QString& message);
    // Receivers must run directly: a receiver sets needUpdate to have the update page opened.
    void updateReceived(const QString& message, bool& needUpdate);

private:
    std::shared_ptr<toolkit::GuardedTarget> guard_;
};

} // namespace brevane::feedback
