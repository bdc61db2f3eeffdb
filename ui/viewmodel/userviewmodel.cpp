/*
 * Drives one followed user's row, from the loads it starts to the properties the view reads. Each
 * load is numbered by callbacks(), and its threads post events. event() puts starts, photo batches
 * and finishes on a queue that the delivery pacer drains through deliverNext(), a slice at a time
 * and in arrival order. Fetch failures bypass the queue and are only remembered for the current
 * load. finish() settles state and error for that load alone, and setState() keeps the three
 * actions in step with the state.
 */
#include "ui/viewmodel/userviewmodel.h"

#include "ui/toolkit/imageprovider.h"
#include "core/load/load_callbacks.h"
#include "core/load/load_status.h"
#include "core/load/load_user.h"
#include "core/store/user.h"
#include "core/store/folder_handle.h"
#include "core/load/user_handle.h"
#include "core/http/controller.h"
#include "ui/viewmodel/failureline.h"
#include "ui/viewmodel/loadevents.h"
#include "ui/viewmodel/photolistmodel.h"

#include <QAction>

namespace brevane::viewmodel {

namespace store = brevane::store;
namespace load = brevane::load;

namespace {

// Stopped and nothing-new loads count as success and end in DoneState; any other status makes
// finish() show an error.
bool isSuccess(int status)
{
    return status == load::LoadOk || status == load::LoadStopped || status == load::NothingNew;
}

} // namespace

// Update starts disabled and remove enabled; stop is enabled only for a row that begins in
// LoadState, and setState() keeps both in step from then on.
UserViewModel::UserViewModel(State state, const QString& text, FolderPointer folder, ImageProviderPointer photos,
                             QObject* parent)
    : QObject(parent), photos_(std::move(photos)), photoList_(std::make_unique<PhotoListModel>(photos_)), state_(state),
      updateAction_(createAction(false, &UserViewModel::update)),
      stopAction_(createAction(state == LoadState, &UserViewModel::stop)),
      removeAction_(createAction(true, &UserViewModel::remove)), queryText_(text), folder_(std::move(folder)),
      target_(GuardedTarget::create(this))
{
}

UserViewModel::UserViewModel(const QString& text, FolderPointer folder, ImageProviderPointer photos, QObject* parent)
    : UserViewModel(LoadState, text, std::move(folder), std::move(photos), parent)
{
    // Loads at once from what was typed; as this object's first callbacks() call, it gets load
    // number 1.
    controller_ = load::loadUser(folder_, queryText_.toUtf8().toStdString(), callbacks());
}

UserViewModel* UserViewModel::awaitingName(const QString& text, FolderPointer folder, ImageProviderPointer photos)
{
    // Begins in LoadState with stop enabled but with no load and no controller, so stop() handles
    // this waiting case itself.
    auto* user = new UserViewModel(LoadState, text, std::move(folder), std::move(photos), nullptr);
    user->awaitingName_ = true;
    return user;
}

void UserViewModel::startLoad(const QString& userName, const std::string& page)
{
    // The found name is kept even for a row stopped or refused meanwhile, so isUser() still
    // matches it; only a row still waiting starts the load.
    setFoundName(userName);
    if (!awaitingName_)
        return;
    awaitingName_ = false;
    // The load reads the name from the page itself: what it finds there is what it stores.
    controller_ = load::loadPastedUser(folder_, queryText_.toUtf8().toStdString(), page, callbacks());
}

void UserViewModel::refuse(const QString& reason, const QString& detail)
{
    awaitingName_ = false;
    // ErrorState disables update and stop, which leaves remove as the only enabled action.
    setState(ErrorState);
    setError(ParseError, reason, detail);
}

UserViewModel::UserViewModel(HandlePointer handle, FolderPointer folder, ImageProviderPointer photos, QObject* parent)
    : UserViewModel(InitState, QString(), std::move(folder), std::move(photos), parent)
{
    if (handle)
        handle->load(callbacks(false));
}

UserViewModel::~UserViewModel()
{
    // Loads outlive the view model; from here on their results are dropped.
    target_->close();
}

QAction* UserViewModel::createAction(bool enabled, void (UserViewModel::*slot)())
{
    auto* action = new QAction(this);
    action->setEnabled(enabled);
    connect(action, &QAction::triggered, this, slot);
    return action;
}

load::LoadUserCallback UserViewModel::callbacks(bool fresh)
{
    // Each start takes a new number and clears the previous load's notes. Only finish and
    // fetch-failure events carry that number: the first load is 1, an update is 2, and a late
    // finish tagged 1 is then dropped.
    currentLoad_ = ++loadCount_;
    lastFailure_.clear();
    lastSkip_.clear();
    failureCause_ = brevane::http::FailureKind::Other;
    load::LoadUserCallback callback;
    callback.onStart = LoadUserStartFunctor(target_);
    callback.onPhoto = LoadPhotoFunctor(target_, fresh);
    callback.onFinish = LoadUserFinishFunctor(target_, currentLoad_);
    callback.onFetchFailed = LoadFetchFailedFunctor(target_, currentLoad_);
    return callback;
}

QString UserViewModel::name() const
{
    return user_ ? QString::fromUtf8(user_->name()) : queryText_;
}

bool UserViewModel::isUser(const QString& userName) const
{
    // Until the load reports the user, a row with a found name answers to that name rather than to
    // its typed text.
    const QString known = user_ || foundName_.isEmpty() ? name() : foundName_;
    return known.compare(userName, Qt::CaseInsensitive) == 0;
}

QObject* UserViewModel::photoListModel() const
{
    return photoList_.get();
}

bool UserViewModel::startUpdate()
{
    // A row with neither a user nor typed text starts nothing and returns false, which lets
    // finish() settle a replay in DoneState.
    if (user_)
        controller_ = load::updateUser(folder_, user_, callbacks());
    else if (!queryText_.isEmpty())
        // Stopped before the load reported the user: start over from what was typed.
        controller_ = load::loadUser(folder_, queryText_.toUtf8().toStdString(), callbacks());
    else
        return false;
    setState(LoadState);
    return true;
}

void UserViewModel::update()
{
    // Callers also reach update() directly, so a row that is loading, failed or in InitState
    // ignores it.
    if (!updateAction_->isEnabled())
        return;
    startUpdate();
}

void UserViewModel::stop()
{
    if (!stopAction_->isEnabled())
        return;
    if (awaitingName_) {
        // Nothing runs yet; the name, when it comes, starts nothing.
        awaitingName_ = false;
        setIncomplete(true);
        setState(DoneState);
        return;
    }
    if (!controller_)
        return;
    controller_->stop();
    // The stopped load's own finish comes later and must not count any more.
    currentLoad_ = 0;
    setIncomplete(true);
    setState(DoneState);
}

void UserViewModel::remove()
{
    if (!removeAction_->isEnabled())
        return;
    // The person wants the user gone: the load stops now, though the store keeps the user
    // until the unfollow can no longer be undone (forget()).
    if (state_ == LoadState)
        stop();
    // The receiver may delete this object: nothing may follow the emission.
    emit removeTriggered();
}

void UserViewModel::forget()
{
    // Only a user its load has reported leaves the store.
    if (controller_)
        controller_->stop();
    if (user_)
        store::removeUserInBackground(folder_, user_);
}

void UserViewModel::setState(State state)
{
    if (state == state_)
        return;
    state_ = state;
    // Update is usable only when done and stop only while loading; InitState and ErrorState
    // disable both.
    updateAction_->setEnabled(state == DoneState);
    stopAction_->setEnabled(state == LoadState);
    emit stateChanged(state_);
}

void UserViewModel::setError(Error error, const QString& text, const QString& detail)
{
    // The three error fields share one signal, which fires only when one of them changes.
    if (error == error_ && text == errorText_ && detail == errorDetail_)
        return;
    error_ = error;
    errorText_ = text;
    errorDetail_ = detail;
    emit errorChanged(error_);
}

void UserViewModel::setIncomplete(bool incomplete)
{
    if (incomplete == incomplete_)
        return;
    incomplete_ = incomplete;
    emit incompleteChanged(incomplete_);
}

bool UserViewModel::event(QEvent* event)
{
    if (LoadUserStartEvent::is(event)) {
        queue({.user = LoadUserStartEvent::valueOf(event)});
    } else if (LoadPhotosEvent::is(event)) {
        const auto& batch = LoadPhotosEvent::valueOf(event);
        queue({.photos = batch->take(), .isNew = batch->fresh()});
    } else if (LoadFetchFailedEvent::is(event)) {
        // Kept for the error line and tooltip: what the site failed to send, and why.
        const LoadFailure& failure = LoadFetchFailedEvent::valueOf(event);
        // After stop() sets the number to 0, reports from the stopped load are dropped. A skip
        // note takes precedence over failure text, and the cause is taken only from address and
        // list-page faults.
        if (failure.load == currentLoad_ && !failure.skipped.empty()) {
            lastSkip_ = QString::fromStdString(failure.skipped);
        } else if (failure.load == currentLoad_) {
            lastFailure_ = QString::fromStdString(failure.text);
            if (failure.kind == load::FetchFailure::Address || failure.kind == load::FetchFailure::ListPage)
                failureCause_ = failure.cause;
        }
    } else if (LoadUserFinishEvent::is(event)) {
        const LoadFinish result = LoadUserFinishEvent::valueOf(event);
        queue({.finish = true, .load = result.load, .status = result.status});
    } else {
        return QObject::event(event);
    }
    return true;
}

void UserViewModel::queue(Delivery delivery)
{
    deliveries_.push_back(std::move(delivery));
    // The pacer is asked only when the queue turns non-empty; deliverNext() then reports whether
    // work remains.
    if (deliveries_.size() == 1)
        DeliveryPacer::instance().schedule(this, this);
}

bool UserViewModel::deliverNext()
{
    if (deliveries_.empty())
        return false;
    Delivery& front = deliveries_.front();
    // A delivery with photos left gets one slice per call and stays at the front until all are
    // added; 600 photos go in as 256, 256 and 88, and the third call also pops it.
    if (front.next < front.photos.size()) {
        addPhotos(front);
        if (front.next < front.photos.size())
            return true;
    }
    const Delivery next = std::move(front);
    deliveries_.pop_front();
    if (next.finish) {
        finish(next.load, next.status);
    } else if (next.user) {
        user_ = next.user;
        emit nameChanged(name());
    }
    return !deliveries_.empty();
}

void UserViewModel::addPhotos(Delivery& delivery)
{
    // A few hundred at a time: one change for the grid, and still a short slice.
    constexpr std::size_t perSlice = 256;
    // The span points into the delivery's vector, so no pointers are copied.
    const std::size_t count = std::min(perSlice, delivery.photos.size() - delivery.next);
    const std::span<const std::shared_ptr<store::Photo>> photos(delivery.photos.data() + delivery.next, count);
    delivery.next += count;
    photoList_->add(photos, delivery.isNew);
}

void UserViewModel::finish(unsigned load, int status)
{
    // A stopped or superseded load's finish is ignored; clearing currentLoad_ means a second
    // finish of this load is ignored too.
    if (load != currentLoad_)
        return;
    currentLoad_ = 0;
    if (!isSuccess(status)) {
        setState(ErrorState);
        setError(ParseError, failureLine(status, failureCause_), lastFailure_);
        return;
    }
    // A stopped load leaves the incomplete flag and the skip text as they were.
    if (status != load::LoadStopped) {
        setIncomplete(false);
        const QString skipped = lastSkip_.isEmpty() ? QString() : tr("Some pictures were skipped (%1)").arg(lastSkip_);
        if (skipped != skippedText_) {
            skippedText_ = skipped;
            emit skippedTextChanged(skippedText_);
        }
    }
    // A replayed user is brought up to date from the site at once.
    if (state_ != InitState || !startUpdate())
        setState(DoneState);
    // Reached on every success, including a replay that has just started its update, so an earlier
    // error is cleared.
    setError(NoError);
}

} // namespace brevane::viewmodel
