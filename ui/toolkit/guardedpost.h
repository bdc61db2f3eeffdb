#pragma once

#include <QEvent>
#include <QObject>

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

namespace brevane::toolkit {

// The receiving end of events posted from background threads. The receiver's destructor
// closes it under the same lock the posting side holds, so a post either reaches a living
// receiver or is dropped: a bare QPointer test on another thread could race with the
// destruction. Posting sides hold it by shared pointer, never the receiver's `this`.
class GuardedTarget {
public:
    static std::shared_ptr<GuardedTarget> create(QObject* receiver);

    explicit GuardedTarget(QObject* receiver) : receiver_(receiver) {}
    GuardedTarget(const GuardedTarget&) = delete;
    GuardedTarget& operator=(const GuardedTarget&) = delete;

    // Takes ownership of the event; false (and the event deleted) once the receiver is gone.
    bool post(QEvent* event);
    // Called first thing in the receiver's destructor; later posts are dropped.
    void close();

    // Posts dropped so far in the process, whatever their target: a late answer that
    // reached nobody can be awaited instead of guessed after a pause.
    static std::uint64_t droppedPosts();

private:
    std::mutex mutex_;
    QObject* receiver_;
};

// A posted event that carries one value. `Tag` tells events of the same value type apart
// (an incomplete struct is enough); each event type is registered with Qt on first use, so
// no two of them share a number, whichever classes receive them.
template <typename Tag, typename Value> class PostedEvent : public QEvent {
public:
    using ValueType = Value;

    static QEvent::Type type()
    {
        static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
        return registered;
    }
    static bool is(const QEvent* event) { return event->type() == type(); }
    static const Value& valueOf(const QEvent* event) { return static_cast<const PostedEvent*>(event)->value(); }

    explicit PostedEvent(Value value) : QEvent(type()), value_(std::move(value)) {}
    const Value& value() const { return value_; }

private:
    Value value_;
};

// The callable handed to background work: called on any thread, it posts its value to the
// receiver while the receiver exists and does nothing otherwise.
template <typename Event> class GuardedPost {
public:
    explicit GuardedPost(std::shared_ptr<GuardedTarget> target) : target_(std::move(target)) {}

    bool operator()(typename Event::ValueType value) const { return target_->post(new Event(std::move(value))); }

private:
    std::shared_ptr<GuardedTarget> target_;
};

} // namespace brevane::toolkit
