/*
 * Tests cross-thread delivery of events to a QObject through a shared DeliveryTarget. Functors
 * built on the target post events from worker threads. The receiver's event() override collects
 * their values, and sendPostedEvents drains the queue on this thread. The receiver closes its
 * target in its destructor, so posts made after that are refused and queued events must not reach
 * it. The tests check ordering from one producer, dropping after destruction, and many threads
 * posting while the receiver is deleted.
 */
#include "ui/viewmodel/delivery.h"

#include <QCoreApplication>
#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

using namespace ViewModel;

namespace {

using CountEvent = DeliveryEvent<int, 77>;
using CountFunctor = DeliveryFunctor<CountEvent>;

// Closes its target first thing on destruction, as the view models do.
class Receiver : public QObject {
public:
    // The target is made for this receiver, and every functor below shares it, so closing it cuts
    // all of them off at once.
    Receiver() : target(DeliveryTarget::create(this)) {}
    ~Receiver() override { target->close(); }

    bool event(QEvent* e) override
    {
        // Only events of this registered type are recorded; any other event goes to the base
        // handler unchanged.
        if (e->type() != CountEvent::eventType)
            return QObject::event(e);
        values.push_back(static_cast<CountEvent*>(e)->value());
        return true;
    }

    std::shared_ptr<DeliveryTarget> target;
    std::vector<int> values;
};

} // namespace

class TestDelivery : public QObject {
    Q_OBJECT
private slots:
    void everyPostReachesALivingReceiverInOrder();
    void postsAfterDestructionAreDropped();
    void destructionWhilePostingIsSafe();
};

void TestDelivery::everyPostReachesALivingReceiverInOrder()
{
    Receiver receiver;
    CountFunctor post(receiver.target);
    std::thread producer([post] {
        for (int i = 0; i < 1000; ++i)
            post(i);
    });
    producer.join();
    // Delivery happens only here. The producer has joined, so all 1000 posts are already queued,
    // and they must come out in posting order, 0 to 999.
    QCoreApplication::sendPostedEvents(&receiver);
    QCOMPARE(receiver.values.size(), 1000u);
    for (int i = 0; i < 1000; ++i)
        QCOMPARE(receiver.values[i], i);
}

void TestDelivery::postsAfterDestructionAreDropped()
{
    auto* receiver = new Receiver;
    auto target = receiver->target;
    CountFunctor post(target);
    // This event is still in the queue when the receiver is deleted, so values never sees it.
    post(1); // queued, then discarded with the receiver
    delete receiver;
    // A closed target refuses a new post and returns false.
    QVERIFY(!target->post(new CountEvent(2)));
    post(3);
    // Delivers whatever is still queued for anyone, which must not reach the deleted receiver.
    QCoreApplication::sendPostedEvents(); // must not touch the dead receiver
}

void TestDelivery::destructionWhilePostingIsSafe()
{
    for (int round = 0; round < 50; ++round) {
        auto* receiver = new Receiver;
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int t = 0; t < 3; ++t)
            threads.emplace_back([post = CountFunctor(receiver->target), &go] {
                // Busy-waits so that the three threads start posting at nearly the same moment,
                // racing the delete below.
                while (!go) {
                }
                for (int i = 0; i < 200; ++i)
                    post(i);
            });
        go = true;
        // Some events may be delivered here, while the threads are still posting more.
        QCoreApplication::sendPostedEvents(receiver);
        // Deleted while threads may still be posting. Later posts must be dropped, and the final
        // sendPostedEvents must find nothing addressed to this receiver.
        delete receiver;
        for (auto& thread : threads)
            thread.join();
        QCoreApplication::sendPostedEvents();
    }
}

QTEST_GUILESS_MAIN(TestDelivery)
#include "tst_delivery.moc"
