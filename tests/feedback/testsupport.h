#pragma once

#include <QEvent>
#include <QList>
#include <QObject>
#include <QUrl>

#include <string>

namespace sample_site {
class SampleSite;
}

// Takes over the desktop's URL handlers for http, https and file and records the addresses.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    UrlRecorder();
    ~UrlRecorder() override;
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};

// Counts the events of one type that reach an object (before it handles them).
class EventCounter : public QObject {
public:
    EventCounter(QObject* target, QEvent::Type type);
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QEvent::Type type;
};

// Isolated settings for this test program; cleared.
void useTestSettings();

// True once the site has seen a request for `path` (waits up to 10 s).
bool waitForRequest(const sample_site::SampleSite& site, const std::string& path);

QString qs(const std::string& text);
