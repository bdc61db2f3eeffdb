/*
 * Shared helpers for the feedback tests: a recorder that captures the URLs the program asks the
 * desktop to open, an event counter installed as a filter, isolated settings, and a wait for the
 * sample site to see a request.
 */
#include "testsupport.h"

#include "testing/sample-site/sample_site.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

UrlRecorder::UrlRecorder()
{
    // Registering the open slot for each scheme routes QDesktopServices::openUrl to this object
    // instead of a browser or file manager, until the destructor unregisters it.
    for (const char* scheme : {"http", "https", "file"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
}

UrlRecorder::~UrlRecorder()
{
    for (const char* scheme : {"http", "https", "file"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

// Parented to the target, so it is deleted along with the object it watches.
EventCounter::EventCounter(QObject* target, QEvent::Type type) : QObject(target), type(type)
{
    target->installEventFilter(this);
}

bool EventCounter::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == type)
        ++count;
    // Returning false lets the event go on to the target unchanged.
    return false;
}

void useTestSettings()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("glimmet-tests.example"));
    // One settings file per test program: ctest runs them side by side, and each clears its own.
    QCoreApplication::setApplicationName(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    QSettings().clear();
}

bool waitForRequest(const sample_site::SampleSite& site, const std::string& path)
{
    const auto seen = [&] {
        for (const auto& request : site.requests())
            if (request.path == path)
                return true;
        return false;
    };
    // qWaitFor keeps the event loop running while it polls, so the program's own network replies
    // can be sent and handled during the wait; it returns false after 10000 ms.
    return QTest::qWaitFor(seen, 10000);
}

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}
