/*
 * Keeps one process-wide advertisement service that loads the feed asynchronously and fetches
 * single advertisements in the background. The constructor starts the load, and its outcome comes
 * back through the guard as an AdvertisementEvent. event() keeps the provider only when the load
 * is Ready. retrieve() picks an entry and fetches it in the pool. The answer returns as a
 * FetchedAdEvent, which lowers the pending count and emits retrieved() for a valid ad.
 */
#include "ui/feedback/advertisement.h"

#include "core/feeds/advertisement/load.h"
#include "ui/toolkit/platform.h"
#include "ui/feedback/advertisementevent.h"
#include "ui/feedback/backgroundpool.h"
#include "ui/feedback/fetchad.h"
#include "core/http/user_agent.h"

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
    // Reset first, so the old instance is destroyed and its guard closed before the new one starts
    // its load.
    instance().reset();
    instance().reset(new Advertisement(product, version, feedAddress));
}

Advertisement* Advertisement::get()
{
    return instance().get();
}

Advertisement::Advertisement(const QString& product, const QString& version, const QString& feedAddress,
                             QObject* parent, const QString& localeName)
    : QObject(parent), guard_(toolkit::GuardedTarget::create(this)), feedAddress_(feedAddress.toStdString())
{
    qRegisterMetaType<feedback::Ad>();
    // "en_GB" gives language "en" and country "GB"; "en" gives language "en" and an empty country.
    const qsizetype cut = localeName.indexOf(QLatin1Char('_'));
    const QString language = cut < 0 ? localeName : localeName.left(cut);
    const QString country = cut < 0 ? QString() : localeName.mid(cut + 1);
    const QString platform = toolkit::Platform().platform();
    brevane::feeds::advertisement::loadAsync(feedAddress.toStdString(), product.toStdString(), platform.toStdString(),
                                             version.toStdString(), country.toStdString(), language.toStdString(),
                                             AdvertisementFunctor(guard_), brevane::http::feedUserAgent());
}

Advertisement::~Advertisement()
{
    // Closing the guard stops later posts from the load or the pool from reaching this object.
    guard_->close();
}

bool Advertisement::event(QEvent* e)
{
    if (FetchedAdEvent::is(e)) {
        // Counted down for every answer, including the invalid ones that deliver drops.
        --pendingRequests_;
        deliver(FetchedAdEvent::valueOf(e));
        return true;
    }
    if (!AdvertisementEvent::is(e))
        return QObject::event(e);
    const LoadedFeed& loaded = AdvertisementEvent::valueOf(e);
    if (loaded.state == brevane::feeds::advertisement::Provider::Ready)
        provider_ = loaded.provider;
    return true;
}

void Advertisement::retrieve(const QString& context)
{
    // Before the feed is Ready, a request is dropped without being counted.
    if (!provider_)
        return;
    auto chosen = provider_->pick(context.toStdString());
    ++pendingRequests_;
    // The answer comes back as a guarded post, the hand-over every background job uses. A
    // QFutureWatcher would have Qt post its call-outs from inside Qt Core, where the
    // ThreadSanitizer build cannot see the posted-event list's lock.
    runInBackground([post = toolkit::GuardedPost<FetchedAdEvent>(guard_), chosen = std::move(chosen),
                     site = feedAddress_]() mutable { post(fetchAd(std::move(chosen), site)); });
}

void Advertisement::deliver(const FetchedAd& fetched)
{
    if (!fetched.ad.valid)
        return;
    Ad ad = fetched.ad;
    // The image becomes a pixmap here, on the object's thread, rather than in the pool.
    if (!fetched.banner.isNull())
        ad.banner = QPixmap::fromImage(fetched.banner);
    emit retrieved(ad);
}

} // namespace brevane::feedback
