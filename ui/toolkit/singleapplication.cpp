#include "ui/toolkit/singleapplication.h"

#include "ui/toolkit/x11activation.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMainWindow>
#include <QTimer>
#include <QtDebug>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace brevane::toolkit {

namespace {

// A message with its token is a few dozen bytes; anything longer is not from us.
constexpr qsizetype messageLimit = 4096;

// A folder of `uid`'s, not a link, that no one else may enter.
bool isPrivateFolder(const QString& path, uid_t uid)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    return S_ISDIR(status.st_mode) && status.st_uid == uid && (status.st_mode & 077) == 0;
}

void warnNoInstance(const QString& why)
{
    qDebug().noquote() << "Unable to create single instance." << why;
}

QByteArray activationToken()
{
    // Wayland launchers set the first, X11 ones the second (its "_TIME" part is the launch time).
    QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN");
    if (token.isEmpty())
        token = qgetenv("DESKTOP_STARTUP_ID");
    return token.contains('\n') ? QByteArray() : token;
}

bool sendAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t sent =
            ::send(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        done += sent;
    }
    return true;
}

// The platform takes the token from the environment when the window asks to be activated.
void offerActivationToken(const QString& token)
{
    if (!token.isEmpty() && QGuiApplication::platformName() == QLatin1String("wayland"))
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
}

QWidget* mainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(widget) && !widget->isHidden())
            return widget;
    return nullptr;
}

} // namespace

QString instanceDirectory(const QString& runtimeDir, const QString& tempDir, uid_t uid, const QString& key)
{
    if (QDir::isAbsolutePath(runtimeDir) && isPrivateFolder(runtimeDir, uid))
        return QDir::cleanPath(runtimeDir);
    const QString base = QDir::isAbsolutePath(tempDir) ? QDir::cleanPath(tempDir) : QStringLiteral("/tmp");
    const QString folder = QStringLiteral("%1/%2-%3").arg(base, key).arg(uid);
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
        return {};
    return isPrivateFolder(folder, uid) ? folder : QString();
}

SingleInstance::SingleInstance(const QString& key)
{
    const QString folder =
        instanceDirectory(qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath(), ::geteuid(), key);
    if (folder.isEmpty()) {
        warnNoInstance(QStringLiteral("No private folder for its socket."));
        return;
    }
    const QString socket = folder + QLatin1Char('/') + key;
    const QByteArray lockName = QFile::encodeName(socket + QStringLiteral(".lock"));
    lockFd_ = ::open(lockName.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lockFd_ < 0) {
        warnNoInstance(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) {
        path_ = socket;
        return;
    }
    const int error = errno;
    ::close(lockFd_);
    lockFd_ = -1;
    if (error == EWOULDBLOCK) {
        running_ = true;
        path_ = socket;
        return;
    }
    warnNoInstance(QString::fromLocal8Bit(std::strerror(error)));
}

SingleInstance::~SingleInstance()
{
    release();
}

void SingleInstance::release()
{
    if (lockFd_ >= 0)
        ::close(lockFd_);
    lockFd_ = -1;
    if (!running_)
        path_.clear();
}

bool SingleInstance::sendMessage(const QString& message) const
{
    if (!running_)
        return false;
    QByteArray payload = message.toUtf8();
    payload.append('\n').append(activationToken());
    if (payload.size() > messageLimit)
        return false;

    const QByteArray name = QFile::encodeName(path_);
    sockaddr_un address{};
    if (static_cast<size_t>(name.size()) >= sizeof(address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));

    // The first instance takes the lock before its application object exists and listens
    // only then: give it a few seconds to begin.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            const bool sent = sendAll(fd, payload);
            ::close(fd);
            return sent;
        }
        const int error = errno;
        ::close(fd);
        if (error != ENOENT && error != ECONNREFUSED && error != EAGAIN && error != EINTR)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

SingleApplication::SingleApplication(int& argc, char** argv, SingleInstance& instance)
    : QApplication(argc, argv), instance_(instance)
{
    if (instance.isRunning() || instance.socketPath().isEmpty())
        return;
    server_ = new QLocalServer(this);
    // We hold the lock, so a socket file there is a killed window's.
    QLocalServer::removeServer(instance.socketPath());
    if (!server_->listen(instance.socketPath())) {
        warnNoInstance(server_->errorString());
        instance.release();
        return;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection())
            receive(socket);
    });
}

SingleApplication::~SingleApplication()
{
    // The socket file goes before the lock does, so the next start finds neither.
    if (server_)
        server_->close();
}

bool SingleApplication::sendMessage(const QString& message) const
{
    return instance_.sendMessage(message);
}

void SingleApplication::receive(QLocalSocket* socket)
{
    auto received = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::readyRead, socket, [socket, received] {
        received->append(socket->readAll());
        if (received->size() > messageLimit)
            socket->abort();
    });
    // A sender writes its whole message, then closes.
    connect(socket, &QLocalSocket::disconnected, this, [this, socket, received] {
        received->append(socket->readAll());
        socket->deleteLater();
        if (received->size() > messageLimit)
            return;
        const qsizetype end = received->indexOf('\n');
        const QString message = QString::fromUtf8(end < 0 ? *received : received->left(end));
        const QString token = end < 0 ? QString() : QString::fromUtf8(received->mid(end + 1));
        emit messageAvailable(message, token);
    });
}

bool bringForward(const QString& activationToken)
{
    QWidget* window = mainWindow();
    if (!window)
        return false;
    offerActivationToken(activationToken);
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->raise();
    window->activateWindow();
    // After Qt's own request, which carries the time of the window's last event: older than
    // the use of the window in front, so X11 window managers may refuse it.
    activateForStartup(*window, activationToken);
    // A token the platform did not take must not pass to programs we start later.
    qunsetenv("XDG_ACTIVATION_TOKEN");
    // Focus-stealing prevention may keep the window back; then it asks for attention.
    QTimer::singleShot(1000, window, [window] {
        if (!window->isActiveWindow())
            QApplication::alert(window, 0);
    });
    return true;
}

} // namespace brevane::toolkit
