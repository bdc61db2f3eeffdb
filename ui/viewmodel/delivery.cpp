/*
 * Holds the receiver pointer behind one mutex so that posting and closing never overlap, and once
 * closed, each post deletes its event and returns false.
 */
#include "ui/viewmodel/delivery.h"

#include <QCoreApplication>

namespace ViewModel {

std::shared_ptr<DeliveryTarget> DeliveryTarget::create(QObject* receiver)
{
    return std::make_shared<DeliveryTarget>(receiver);
}

bool DeliveryTarget::post(QEvent* event)
{
    std::lock_guard lock(m_mutex);
    if (!m_receiver) {
        delete event;
        return false;
    }
    QCoreApplication::postEvent(m_receiver, event);
    return true;
}

void DeliveryTarget::close()
{
    std::lock_guard lock(m_mutex);
    m_receiver = nullptr;
}

} // namespace ViewModel
