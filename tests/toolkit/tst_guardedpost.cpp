/*
 * Tests GuardedPost, a copyable callable that posts a PostedEvent to the object behind a
 * GuardedTarget and may be used from any thread. A post returns true when queued. Once the target
 * is closed, a post returns false and a process-wide count of dropped posts goes up. Receiver
 * closes its target first in its destructor. The tests check delivery order, refusal after
 * destruction, posting threads racing deletion, and that event types get distinct numbers.
 */
#include "ui/toolkit/guardedpost.h"

#include <QCoreApplication>
#include <QTest>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

using namespace brevane::toolkit;

namespace {

using CountEvent = PostedEvent<struct CountTag, int>;
using OtherCountEvent = PostedEvent<struct OtherCountTag, int>;
using CountPost = GuardedPost<CountEvent>;

// Closes its target first thing on destruction, as the view models and services do.
class Receiver : public QObject {
public:
    Receiver() : target(GuardedTarget::create(this)) {}
    ~Receiver() override { target->close(); }

    // Any other event, including the other tag's, goes to QObject::event, so only CountEvent
    // values are recorded.
    bool event(QEvent* e) override
    {
        if (!CountEvent::is(e))
            return QObject::event(e);
        values.push_back(CountEvent::valueOf(e));
        return true;
    }

    std::shared_ptr<GuardedTarget> target;
    std::vector<int> values;
};

} // namespace

class TestGuardedPost : public QObject {
    Q_OBJECT
private slots:
    void everyPostReachesALivingReceiverInOrder();
    void postsAfterDestructionAreDroppedAndCounted();
    void destructionWhilePostingIsSafe();
    void eventTypesAreRegisteredApart();
};

void TestGuardedPost::everyPostReachesALivingReceiverInOrder()
{
    Receiver receiver;
    CountPost post(receiver.target);
    // The thread captures its own copy of the post.
    std::thread producer([post] {
        for (int i = 0; i < 1000; ++i)
            post(i);
    });
    producer.join();
    // Delivery happens here on the test's thread: all 1000 values arrive, in the order they were
    // posted.
    QCoreApplication::sendPostedEvents(&receiver);
    QCOMPARE(receiver.values.size(), 1000u);
    for (int i = 0; i < 1000; ++i)
        QCOMPARE(receiver.values[i], i);
}

void TestGuardedPost::postsAfterDestructionAreDroppedAndCounted()
{
    auto* receiver = new Receiver;
    auto target = receiver->target;
    CountPost post(target);
    QVERIFY(post(1)); // queued, then discarded with the receiver
    delete receiver;
    const auto dropped = GuardedTarget::droppedPosts();
    // The direct target->post and the GuardedPost are both refused after the close, and each adds
    // one to the dropped count.
    QVERIFY(!target->post(new CountEvent(2)));
    QVERIFY(!post(3));
    QCOMPARE(GuardedTarget::droppedPosts(), dropped + 2);
    QCoreApplication::sendPostedEvents(); // must not touch the dead receiver
}

void TestGuardedPost::destructionWhilePostingIsSafe()
{
    for (int round = 0; round < 50; ++round) {
        auto* receiver = new Receiver;
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int t = 0; t < 3; ++t)
            threads.emplace_back([post = CountPost(receiver->target), &go] {
                // Threads spin until `go`, so all three post together and race the delivery and
                // deletion below.
                while (!go) {
                }
                for (int i = 0; i < 200; ++i)
                    post(i);
            });
        go = true;
        QCoreApplication::sendPostedEvents(receiver);
        delete receiver;
        for (auto& thread : threads)
            thread.join();
        // Events still queued for the deleted receiver are flushed here; the round passes if
        // nothing touches freed memory.
        QCoreApplication::sendPostedEvents();
    }
}

// Events of the same value type are told apart by their tag, and no number is shared with
// types registered elsewhere in the process.
void TestGuardedPost::eventTypesAreRegisteredApart()
{
    // A number taken straight from Qt, outside PostedEvent, must not collide with either tag's
    // type.
    const int elsewhere = QEvent::registerEventType();
    const std::set<int> types{CountEvent::type(), OtherCountEvent::type(), elsewhere};
    QCOMPARE(types.size(), 3u);
    // type() gives the same number on every call.
    QCOMPARE(CountEvent::type(), CountEvent::type());
    QVERIFY(CountEvent::type() > QEvent::User);

    Receiver receiver;
    // The OtherCountEvent does reach Receiver, but it falls through to QObject::event, so only the
    // 8 is recorded.
    GuardedPost<OtherCountEvent>(receiver.target)(7);
    CountPost(receiver.target)(8);
    QCoreApplication::sendPostedEvents(&receiver);
    QCOMPARE(receiver.values, std::vector<int>{8});
}

QTEST_GUILESS_MAIN(TestGuardedPost)
#include "tst_guardedpost.moc"
