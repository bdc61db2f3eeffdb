#include "ui/viewmodel/deliverypacer.h"

namespace ViewModel {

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
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &DeliveryPacer::run);
}

void DeliveryPacer::schedule(QObject* guard, PacedQueue* queue)
{
    m_entries.append(Entry{guard, queue});
    if (!m_timer.isActive())
        m_timer.start();
}

void DeliveryPacer::run()
{
    QElapsedTimer slice;
    slice.start();
    while (!m_entries.isEmpty() && slice.nsecsElapsed() < sliceNs) {
        const Entry entry = m_entries.takeFirst();
        if (entry.guard && entry.queue->deliverNext())
            m_entries.append(entry);
    }
    if (!m_entries.isEmpty())
        m_timer.start();
}

} // namespace ViewModel
