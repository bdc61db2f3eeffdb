#include "ui/toolkit/guardedpost.h"

#include <QCoreApplication>

#include <atomic>

namespace ComponentModel {

namespace {
std::atomic<std::uint64_t> dropped{0};
} // namespace

std::shared_ptr<GuardedTarget> GuardedTarget::create(QObject* receiver)
{
    return std::make_shared<GuardedTarget>(receiver);
}

bool GuardedTarget::post(QEvent* event)
{
    std::unique_ptr<QEvent> owned(event);
    {
        std::lock_guard lock(m_mutex);
        if (m_receiver) {
            QCoreApplication::postEvent(m_receiver, owned.release());
            return true;
        }
    }
    ++dropped;
    return false;
}

void GuardedTarget::close()
{
    std::lock_guard lock(m_mutex);
    m_receiver = nullptr;
}

std::uint64_t GuardedTarget::droppedPosts()
{
    return dropped.load();
}

} // namespace ComponentModel
