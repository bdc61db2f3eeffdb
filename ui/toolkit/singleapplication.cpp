#include "ui/toolkit/singleapplication.h"

#include <QByteArray>
#include <QTimer>
#include <QtDebug>

#include <algorithm>
#include <cstring>

namespace ComponentModel {

namespace {

// Room for the state byte, the message and its NUL; System V segments keep the size asked
// for, so ask for a page like the platform that this protocol was made for hands out.
constexpr qsizetype segmentSize = 4096;

// A segment left by a killed first instance has no process attached. Attaching and detaching
// a separate object removes such a segment (the last detach destroys it) and leaves a living
// instance's segment alone.
void removeStaleSegment(const QString& key)
{
    QSharedMemory probe(key);
    if (probe.attach())
        probe.detach();
}

} // namespace

SingleApplication::SingleApplication(int& argc, char** argv, const QString& key) : QApplication(argc, argv)
{
    memory.setKey(key);
    removeStaleSegment(key);
    if (memory.attach(QSharedMemory::ReadWrite)) {
        running = true;
        return;
    }
    running = false;
    bool created = memory.create(segmentSize, QSharedMemory::ReadWrite);
    if (!created && memory.error() == QSharedMemory::AlreadyExists) {
        // The key file did not exist before create() made it, so the first probe could not
        // reach a stale segment whose System V key this new file happens to share.
        removeStaleSegment(key);
        created = memory.create(segmentSize, QSharedMemory::ReadWrite);
        // Or another instance made the segment between our attach and create.
        if (!created && memory.attach(QSharedMemory::ReadWrite)) {
            running = true;
            return;
        }
    }
    if (!created) {
        qDebug() << "Unable to create single instance.";
        return;
    }
    memory.lock();
    std::memset(memory.data(), 0, static_cast<size_t>(memory.size()));
    static_cast<char*>(memory.data())[0] = '0';
    memory.unlock();

    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &SingleApplication::checkForMessage);
    timer->start(1000);
}

bool SingleApplication::sendMessage(const QString& message)
{
    if (!running)
        return false;
    QByteArray bytes("1");
    bytes.append(message.toUtf8());
    bytes.append('\0');
    memory.lock();
    const qsizetype count = std::min<qsizetype>(bytes.size(), memory.size());
    std::memcpy(memory.data(), bytes.constData(), static_cast<size_t>(count));
    memory.unlock();
    return true;
}

void SingleApplication::checkForMessage()
{
    memory.lock();
    const QByteArray bytes(static_cast<const char*>(memory.constData()), memory.size());
    memory.unlock();
    if (bytes.isEmpty() || bytes.at(0) == '0')
        return;

    const QByteArray body = bytes.mid(1);
    const qsizetype end = body.indexOf('\0');
    emit messageAvailable(QString::fromUtf8(end < 0 ? body : body.left(end)));

    memory.lock();
    static_cast<char*>(memory.data())[0] = '0';
    memory.unlock();
}

} // namespace ComponentModel
