#include "ui/feedback/advertisement.h"

#include "core/feeds/advertisement/load.h"
#include "ui/toolkit/platform.h"
#include "ui/feedback/advertisementevent.h"
#include "ui/feedback/backgroundpool.h"
#include "ui/feedback/fetchad.h"
#include "core/http/user_agent.h"

#include <QFutureInterface>
#include <QFutureWatcher>

namespace brevane::feedback {

namespace {

std::unique_ptr<Advertisement>& instance()
{
    static std::unique_ptr<Advertisement> single;
    return single;
}

} // namespace

void Advertisement::initialize(const QString& product, const QString& version, const QString& feedAddress)
{
    instance().reset();
    instance().reset(new Advertisement(product, version, feedAddress));
}

Advertisement* Advertisement::get()
{
    return instance().get();
}

Advertisement::Advertisement(const QString& product, const QString& version, const QString& feedAddress,
                             QObject* parent, const QString& localeName)
    : QObject(parent), guard(toolkit::GuardedTarget::create(this)), feedAddress(feedAddress.toStdString())
{
    qRegisterMetaType<feedback::Ad>();
    const qsizetype cut = localeName.indexOf(QLatin1Char('_'));
    const QString language = cut < 0 ? localeName : localeName.left(cut);
    const QString country = cut < 0 ? QString() : localeName.mid(cut + 1);
    const QString platform = toolkit::Platform().platform();
    brevane::feeds::advertisement::loadAsync(feedAddress.toStdString(), product.toStdString(), platform.toStdString(),
                                             version.toStdString(), country.toStdString(), language.toStdString(),
                                             AdvertisementFunctor(guard), brevane::http::feedUserAgent());
}

Advertisement::~Advertisement()
{
    guard->close();
}

bool Advertisement::event(QEvent* e)
{
    if (!AdvertisementEvent::is(e))
        return QObject::event(e);
    const LoadedFeed& loaded = AdvertisementEvent::valueOf(e);
    if (loaded.state == brevane::feeds::advertisement::Provider::Ready)
        provider = loaded.provider;
    return true;
}

void Advertisement::retrieve(const QString& context)
{
    if (!provider)
        return;
    auto* watcher = new QFutureWatcher<FetchedAd>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, &Advertisement::internalRetrieved);
    auto chosen = provider->pick(context.toStdString());
    QFutureInterface<FetchedAd> promise;
    promise.reportStarted();
    watcher->setFuture(promise.future());
    runInBackground([promise, chosen = std::move(chosen), site = feedAddress]() mutable {
        promise.reportAndMoveResult(fetchAd(std::move(chosen), site));
        promise.reportFinished();
    });
}

void Advertisement::internalRetrieved()
{
    auto* watcher = dynamic_cast<QFutureWatcher<FetchedAd>*>(sender());
    if (!watcher)
        return;
    FetchedAd fetched = watcher->result();
    watcher->deleteLater();
    if (!fetched.ad.valid)
        return;
    if (!fetched.banner.isNull())
        fetched.ad.banner = QPixmap::fromImage(fetched.banner);
    emit retrieved(fetched.ad);
}

} // namespace brevane::feedback
