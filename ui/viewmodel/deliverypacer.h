#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

namespace brevane::viewmodel {

// A receiver whose delivered results wait in a queue of its own.
class PacedQueue {
public:
    // Handles the oldest waiting result; false once none is left.
    virtual bool deliverNext() = 0;

protected:
    ~PacedQueue() = default;
};

// Hands waiting results to their receivers on the GUI thread in slices of a few
// milliseconds, taking the receivers in turn: a start that restores thousands of photos
// must not hold the GUI thread for longer than a slice at a time.
class DeliveryPacer : public QObject {
public:
    static DeliveryPacer& instance();

    // `guard` is the receiver's QObject; a receiver that is gone is skipped. Call it when
    // the receiver's queue becomes non-empty.
    void schedule(QObject* guard, PacedQueue* queue);

private:
    DeliveryPacer();
    void run();

    struct Entry {
        QPointer<QObject> guard;
        PacedQueue* queue;
    };
    QList<Entry> entries_;
    QTimer timer_;
};

} // namespace brevane::viewmodel
