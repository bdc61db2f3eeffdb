#include "ui/viewhost/offlineengine.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QQmlEngine>
#include <QQmlNetworkAccessManagerFactory>

namespace brevane::viewhost::detail {

namespace {

// Answers every request with an error reply of its own: "Protocol is unknown".
class OfflineAccessManager : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice* outgoingData) override
    {
        QNetworkRequest nowhere(request);
        nowhere.setUrl(QUrl(QStringLiteral("offline:")));
        return QNetworkAccessManager::createRequest(operation, nowhere, outgoingData);
    }
};

class OfflineFactory : public QQmlNetworkAccessManagerFactory {
public:
    QNetworkAccessManager* create(QObject* parent) override { return new OfflineAccessManager(parent); }
};

} // namespace

void keepOffline(QQmlEngine& engine)
{
    // Engines do not own their factory: one for all of them, for the life of the process.
    static OfflineFactory factory;
    engine.setNetworkAccessManagerFactory(&factory);
}

} // namespace brevane::viewhost::detail
