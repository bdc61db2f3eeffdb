// Linked into every Qt test of a ThreadSanitizer build (cmake/GlimmetTesting.cmake).
//
// Debian's Qt is not instrumented, and the list of posted events is guarded by a QMutex
// that waits on a futex, so ThreadSanitizer cannot see that posting an event happens
// before its delivery: every event built on a load thread and read on the GUI thread
// would be reported. Here our calls to QCoreApplication::postEvent release on the event's
// address before handing it to Qt, and an application-wide event filter acquires on it
// before the receiver sees the event. What Qt itself does in postEvent (growing the
// receiver thread's list of posted events under that QMutex) is left unchecked for the
// posting thread, as it is already for Qt's own posts; our code runs nowhere in there.
// The same holds for a QThread's end and QThread::wait(), see below.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QThread>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();

namespace {

void* qtFunction(const char* name)
{
    void* found = dlvsym(RTLD_NEXT, name, "Qt_6");
    if (!found) {
        std::fprintf(stderr, "%s not found in Qt: %s\n", name, dlerror());
        std::abort();
    }
    return found;
}

} // namespace

// These take the place of Qt's functions for the code linked into the test and for the
// other Qt libraries; calls within Qt Core still go to Qt's own.
void QCoreApplication::postEvent(QObject* receiver, QEvent* event, int priority)
{
    using Post = void (*)(QObject*, QEvent*, int);
    static const auto qtPostEvent =
        reinterpret_cast<Post>(qtFunction("_ZN16QCoreApplication9postEventEP7QObjectP6QEventi"));
    __tsan_release(event);
    __tsan_ignore_thread_begin();
    qtPostEvent(receiver, event, priority);
    __tsan_ignore_thread_end();
}

// QThread::wait() learns through a QMutex that the thread has ended. The thread releases
// when it emits finished() (on itself, after its work) and a successful wait acquires.
void QThread::start(Priority priority)
{
    using Start = void (*)(QThread*, Priority);
    static const auto qtStart = reinterpret_cast<Start>(qtFunction("_ZN7QThread5startENS_8PriorityE"));
    connect(
        this, &QThread::finished, this, [this] { __tsan_release(this); }, Qt::DirectConnection);
    qtStart(this, priority);
}

bool QThread::wait(QDeadlineTimer deadline)
{
    using Wait = bool (*)(QThread*, QDeadlineTimer);
    static const auto qtWait = reinterpret_cast<Wait>(qtFunction("_ZN7QThread4waitE14QDeadlineTimer"));
    const bool ended = qtWait(this, deadline);
    if (ended)
        __tsan_acquire(this);
    return ended;
}

namespace {

class HandoverFilter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject*, QEvent* event) override
    {
        __tsan_acquire(event);
        return false;
    }
};

void installHandoverFilter()
{
    auto* application = QCoreApplication::instance();
    application->installEventFilter(new HandoverFilter(application));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installHandoverFilter)
