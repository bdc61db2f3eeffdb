#pragma once

#include "core/feeds/advertisement/provider.h"
#include "ui/feedback/ad.h"

#include <QLocale>
#include <QObject>
#include <QString>

#include <memory>
#include <string>

namespace brevane::toolkit {
class GuardedTarget;
}

namespace brevane::feedback {

struct FetchedAd;

// Loads the advertisement feed once and hands out one advertisement per request, chosen
// by weight, with its banner. One process-wide instance.
class Advertisement : public QObject {
    Q_OBJECT
public:
    // Makes the process-wide instance, replacing (and deleting) an earlier one.
    static void initialize(const QString& product, const QString& version, const QString& feedAddress);
    // Null before initialize().
    static Advertisement* get();

    // Starts the feed load. `localeName` ("en_GB") gives the language and the country; a
    // name without a country admits every region.
    Advertisement(const QString& product, const QString& version, const QString& feedAddress, QObject* parent = nullptr,
                  const QString& localeName = QLocale::system().name());
    ~Advertisement() override;

    // Asks for one advertisement of `context`; the answer, if any, comes through retrieved().
    Q_INVOKABLE void retrieve(const QString& context);
    Q_INVOKABLE void retrieve() { retrieve(QString()); }

    // Requests asked for whose answer has not been handled yet.
    int pendingRequests() const { return pendingRequests_; }

    bool event(QEvent* e) override;

signals:
    void retrieved(brevane::feedback::Ad ad);

private:
    void deliver(const FetchedAd& fetched);

    std::shared_ptr<toolkit::GuardedTarget> guard_;
    std::shared_ptr<brevane::feeds::advertisement::Provider> provider_;
    std::string feedAddress_; // banners are fetched under the rule of the feed's site
    int pendingRequests_ = 0;
};

} // namespace brevane::feedback
