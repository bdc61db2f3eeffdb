#pragma once

#include <QEvent>
#include <QObject>
#include <QString>

#include <memory>

namespace brevane::load {
class OutputFolder;
} // namespace brevane::load
namespace brevane::toolkit {
class GuardedTarget;
} // namespace brevane::toolkit

namespace brevane::app {

// Takes the output folder's lock for the window. While glimmet-sync holds it (the daily run,
// which a login may start) the window waits, off the GUI thread, and takes the lock as soon
// as it is free. Any other holder (another window: the single-instance case) or a lock that
// fails is refused: without the lock the window cannot work.
class WindowFolder : public QObject {
    Q_OBJECT
public:
    enum Outcome { Opened, Waiting, Refused };

    explicit WindowFolder(std::shared_ptr<brevane::load::OutputFolder> folder, QObject* parent = nullptr);
    ~WindowFolder() override;

    // Tries at once. After Waiting, opened() or refused() follows.
    Outcome open();
    // Why the folder was refused, for the person.
    QString refusal() const;

signals:
    void opened();
    void refused(QString text);

protected:
    bool event(QEvent* event) override;

private:
    Outcome attempt(bool mayWait);

    std::shared_ptr<brevane::load::OutputFolder> folder_;
    std::shared_ptr<toolkit::GuardedTarget> target_;
    bool busy_ = false; // the last refusal: held by another (else: the lock failed)
};

} // namespace brevane::app
