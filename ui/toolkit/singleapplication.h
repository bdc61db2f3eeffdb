#pragma once

#include <QApplication>
#include <QString>

#include <sys/types.h>

class QLocalServer;
class QLocalSocket;
class QWidget;

namespace brevane::toolkit {

// The folder that holds a person's instance socket: `runtimeDir` ($XDG_RUNTIME_DIR) when it is
// a folder of `uid`'s that no one else may enter, else `<tempDir>/<key>-<uid>`, made with mode
// 0700 when missing. Empty when that one is not a folder of `uid`'s own (another account may
// have made it first), is a link, or is open to others: then there is no single instance.
QString instanceDirectory(const QString& runtimeDir, const QString& tempDir, uid_t uid, const QString& key);

// Decides, before any application object exists, whether this person's window already runs, so
// that a later start needs no display. The first start holds a lock beside the socket for its
// life: a killed window leaves a socket file but no lock, and the next start takes its place.
class SingleInstance {
public:
    // `key` names the socket (and `key`.lock beside it) in this person's instance folder.
    explicit SingleInstance(const QString& key);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    bool isRunning() const { return running_; }
    // Where the first instance listens; empty when there is no single instance.
    QString socketPath() const { return path_; }

    // From a later start: hands `message` to the running window, with this start's activation
    // token (XDG_ACTIVATION_TOKEN, else DESKTOP_STARTUP_ID) so that the desktop lets it come
    // forward. Waits a few seconds for a first instance that has not begun to listen yet.
    bool sendMessage(const QString& message) const;

    // A first instance that cannot listen lets the next start take its place.
    void release();

private:
    QString path_;
    int lockFd_ = -1;
    bool running_ = false;
};

// The application object. When `instance` is the first, it listens on the instance socket and
// emits messageAvailable for each later start.
class SingleApplication : public QApplication {
    Q_OBJECT
public:
    SingleApplication(int& argc, char** argv, SingleInstance& instance);
    ~SingleApplication() override;

    bool isRunning() const { return instance_.isRunning(); }
    bool sendMessage(const QString& message) const;

signals:
    void messageAvailable(QString message, QString activationToken);

private:
    void receive(QLocalSocket* socket);

    SingleInstance& instance_;
    QLocalServer* server_ = nullptr;
};

// Restores the application's main window if minimized, raises and activates it, using
// `activationToken` where the platform takes one. Where the desktop refuses the focus, the
// window is flagged for attention instead. Returns false when there is no main window.
bool bringForward(const QString& activationToken);

} // namespace brevane::toolkit
