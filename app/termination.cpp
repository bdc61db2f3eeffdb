/*
 * Carries signals into the event loop through a pipe. The handler only writes a byte, and a socket
 * notifier on the read end calls drain, which empties the pipe and quits the application.
 */
#include "app/termination.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace brevane::app {

namespace {

// Only write() is safe inside a handler: the event loop reads the other end.
int wakeFds[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(wakeFds[1], &byte, 1);
}

const int handledSignals[] = {SIGTERM, SIGINT, SIGHUP};

} // namespace

QuitOnTermination::QuitOnTermination(QObject* parent) : QObject(parent)
{
    // Only one instance owns the pipe: if it is already open or pipe2 fails, notifier_ stays null
    // and the destructor does nothing.
    if (wakeFds[0] >= 0 || ::pipe2(wakeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier_ = new QSocketNotifier(wakeFds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &QuitOnTermination::drain);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : handledSignals)
        ::sigaction(signal, &action, nullptr);
}

QuitOnTermination::~QuitOnTermination()
{
    if (!notifier_)
        return;
    // The default handlers come back before the pipe closes, so no late signal writes to a closed
    // descriptor.
    for (const int signal : handledSignals)
        ::signal(signal, SIG_DFL);
    delete notifier_;
    ::close(wakeFds[0]);
    ::close(wakeFds[1]);
    wakeFds[0] = wakeFds[1] = -1;
}

void QuitOnTermination::drain()
{
    char bytes[16];
    // The read end is non-blocking, so this loop stops once the pipe is empty.
    while (::read(wakeFds[0], bytes, sizeof bytes) > 0) {
    }
    QCoreApplication::quit();
}

} // namespace brevane::app
