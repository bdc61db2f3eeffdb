#pragma once

#include <QEvent>
#include <QObject>

#include <memory>
#include <mutex>
#include <utility>

namespace ViewModel {

// The receiving end of events posted from load threads. The receiver's destructor closes it
// under the same lock the posting side holds, so a post either reaches a living receiver or
// is dropped: a bare QPointer test on the load thread could race with the destruction.
class DeliveryTarget {
public:
    static std::shared_ptr<DeliveryTarget> create(QObject* receiver);

    explicit DeliveryTarget(QObject* receiver) : m_receiver(receiver) {}
    DeliveryTarget(const DeliveryTarget&) = delete;
    DeliveryTarget& operator=(const DeliveryTarget&) = delete;

    // Takes ownership of the event; false (and the event deleted) once the receiver is gone.
    bool post(QEvent* event);
    // Called first thing in the receiver's destructor; later posts are dropped.
    void close();

private:
    std::mutex m_mutex;
    QObject* m_receiver;
};

// A posted event that carries one value. Each receiving class numbers its own types from
// QEvent::User and checks only those.
template <typename Value, int Offset> class DeliveryEvent : public QEvent {
public:
    using ValueType = Value;
    static constexpr QEvent::Type eventType = QEvent::Type(QEvent::User + Offset);

    explicit DeliveryEvent(Value value) : QEvent(eventType), m_value(std::move(value)) {}
    const Value& value() const { return m_value; }

private:
    Value m_value;
};

// The callable handed to a load: called on the load's thread, it posts its value to the
// receiver when the receiver still exists and does nothing otherwise.
template <typename Event> class DeliveryFunctor {
public:
    explicit DeliveryFunctor(std::shared_ptr<DeliveryTarget> target) : m_target(std::move(target)) {}

    void operator()(const typename Event::ValueType& value) const { m_target->post(new Event(value)); }

private:
    std::shared_ptr<DeliveryTarget> m_target;
};

} // namespace ViewModel
