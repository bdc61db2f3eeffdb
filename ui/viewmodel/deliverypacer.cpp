#include "ui/viewmodel/deliverypacer.h"

namespace brevane::viewmodel {

namespace {

// Short enough for the window to answer between slices, long enough to move on quickly.
constexpr qint64 sliceNs = 4'000'000;

} // namespace

DeliveryPacer& DeliveryPacer::instance()
{
    // Never destroyed: receivers may still schedule while the program exits.
    static auto* pacer = new DeliveryPacer;
    return *pacer;
}

DeliveryPacer::DeliveryPacer()
{
    timer_.setSingleShot(true);
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &DeliveryPacer::run);
}

void DeliveryPacer::schedule(QObject* guard, PacedQueue* queue)
{
    entries_.append(Entry{guard, queue});
    if (!timer_.isActive())
        timer_.start();
}

void DeliveryPacer::run()
{
    QElapsedTimer slice;
    slice.start();
    while (!entries_.isEmpty() && slice.nsecsElapsed() < sliceNs) {
        const Entry entry = entries_.takeFirst();
        if (entry.guard && entry.queue->deliverNext())
            entries_.append(entry);
    }
    if (!entries_.isEmpty())
        timer_.start();
}

} // namespace brevane::viewmodel
