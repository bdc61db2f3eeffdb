#pragma once

#include <QObject>

class QSocketNotifier;

namespace brevane::app {

// Turns SIGTERM, SIGINT and SIGHUP (a logout, a kill, Ctrl+C) into a normal quit, so the
// pending store save is written and the single-instance socket is removed.
class QuitOnTermination : public QObject {
    Q_OBJECT
public:
    explicit QuitOnTermination(QObject* parent = nullptr);
    ~QuitOnTermination() override;

private:
    void drain();

    QSocketNotifier* notifier_ = nullptr;
};

} // namespace brevane::app
