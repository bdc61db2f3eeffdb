#pragma once

#include <QApplication>
#include <QSharedMemory>
#include <QString>

namespace ComponentModel {

// The application object that keeps the program to one running instance. The first
// instance owns a small shared segment and polls it once a second; a later instance
// leaves a message there and exits.
class SingleApplication : public QApplication {
    Q_OBJECT
public:
    SingleApplication(int& argc, char** argv, const QString& key);

    bool isRunning() const { return running; }
    bool sendMessage(const QString& message);

signals:
    void messageAvailable(QString message);

public slots:
    void checkForMessage();

private:
    bool running = false;
    QSharedMemory memory;
};

} // namespace ComponentModel
