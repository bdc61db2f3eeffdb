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

namespace ViewModel {

namespace core = brevane::core;

namespace {

bool isSuccess(int status)
{
    return status == core::LoadOk || status == core::LoadStopped || status == core::NothingNew;
}

} // namespace

UserViewModel::UserViewModel(State state, const QString& text, FolderPointer folder, ImageProviderPointer photos,
                             QObject* parent)
    : QObject(parent), m_photos(std::move(photos)), m_photoList(std::make_unique<PhotoListModel>(m_photos)),
      m_state(state), m_updateAction(createAction(false, &UserViewModel::update)),
      m_stopAction(createAction(state == LoadState, &UserViewModel::stop)),
      m_removeAction(createAction(true, &UserViewModel::remove)), m_queryText(text), m_folder(std::move(folder)),
      m_target(GuardedTarget::create(this))
{
}

UserViewModel::UserViewModel(const QString& text, FolderPointer folder, ImageProviderPointer photos, QObject* parent)
    : UserViewModel(LoadState, text, std::move(folder), std::move(photos), parent)
{
    m_controller = core::loadUser(m_folder, m_queryText.toUtf8().toStdString(), callbacks());
}

UserViewModel* UserViewModel::awaitingName(const QString& text, FolderPointer folder, ImageProviderPointer photos)
{
    auto* user = new UserViewModel(LoadState, text, std::move(folder), std::move(photos), nullptr);
    user->m_awaitingName = true;
    return user;
}

void UserViewModel::startLoad(const QString& userName, const std::string& page)
{
    setFoundName(userName);
    if (!m_awaitingName)
        return;
    m_awaitingName = false;
    // The load reads the name from the page itself: what it finds there is what it stores.
    m_controller = core::loadPastedUser(m_folder, m_queryText.toUtf8().toStdString(), page, callbacks());
}

void UserViewModel::refuse(const QString& reason, const QString& detail)
{
    m_awaitingName = false;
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
    m_target->close();
}

QAction* UserViewModel::createAction(bool enabled, void (UserViewModel::*slot)())
{
    auto* action = new QAction(this);
    action->setEnabled(enabled);
    connect(action, &QAction::triggered, this, slot);
    return action;
}

core::LoadUserCallback UserViewModel::callbacks(bool fresh)
{
    m_currentLoad = ++m_loadCount;
    m_lastFailure.clear();
    m_failureCause = brevane::http::FailureKind::Other;
    core::LoadUserCallback callback;
    callback.onStart = LoadUserStartFunctor(m_target);
    callback.onPhoto = LoadPhotoFunctor(m_target, fresh);
    callback.onFinish = LoadUserFinishFunctor(m_target, m_currentLoad);
    callback.onFetchFailed = LoadFetchFailedFunctor(m_target, m_currentLoad);
    return callback;
}

QString UserViewModel::name() const
{
    return m_user ? QString::fromUtf8(m_user->name()) : m_queryText;
}

bool UserViewModel::isUser(const QString& userName) const
{
    const QString known = m_user || m_foundName.isEmpty() ? name() : m_foundName;
    return known.compare(userName, Qt::CaseInsensitive) == 0;
}

QObject* UserViewModel::photoListModel() const
{
    return m_photoList.get();
}

bool UserViewModel::startUpdate()
{
    if (m_user)
        m_controller = core::updateUser(m_folder, m_user, callbacks());
    else if (!m_queryText.isEmpty())
        // Stopped before the load reported the user: start over from what was typed.
        m_controller = core::loadUser(m_folder, m_queryText.toUtf8().toStdString(), callbacks());
    else
        return false;
    setState(LoadState);
    return true;
}

void UserViewModel::update()
{
    if (!m_updateAction->isEnabled())
        return;
    startUpdate();
}

void UserViewModel::stop()
{
    if (!m_stopAction->isEnabled())
        return;
    if (m_awaitingName) {
        // Nothing runs yet; the name, when it comes, starts nothing.
        m_awaitingName = false;
        setIncomplete(true);
        setState(DoneState);
        return;
    }
    if (!m_controller)
        return;
    m_controller->stop();
    // The stopped load's own finish comes later and must not count any more.
    m_currentLoad = 0;
    setIncomplete(true);
    setState(DoneState);
}

void UserViewModel::remove()
{
    if (!m_removeAction->isEnabled())
        return;
    // The person wants the user gone: the load stops now, though the store keeps the user
    // until the unfollow can no longer be undone (forget()).
    if (m_state == LoadState)
        stop();
    // The receiver may delete this object: nothing may follow the emission.
    emit removeTriggered();
}

void UserViewModel::forget()
{
    if (m_controller)
        m_controller->stop();
    if (m_user)
        core::removeUserInBackground(m_folder, m_user);
}

void UserViewModel::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    m_updateAction->setEnabled(state == DoneState);
    m_stopAction->setEnabled(state == LoadState);
    emit stateChanged(m_state);
}

void UserViewModel::setError(Error error, const QString& text, const QString& detail)
{
    if (error == m_error && text == m_errorText && detail == m_errorDetail)
        return;
    m_error = error;
    m_errorText = text;
    m_errorDetail = detail;
    emit errorChanged(m_error);
}

void UserViewModel::setIncomplete(bool incomplete)
{
    if (incomplete == m_incomplete)
        return;
    m_incomplete = incomplete;
    emit incompleteChanged(m_incomplete);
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
        if (failure.load == m_currentLoad) {
            m_lastFailure = QString::fromStdString(failure.text);
            if (failure.kind == core::FetchFailure::Address || failure.kind == core::FetchFailure::ListPage)
                m_failureCause = failure.cause;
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
    m_deliveries.push_back(std::move(delivery));
    if (m_deliveries.size() == 1)
        DeliveryPacer::instance().schedule(this, this);
}

bool UserViewModel::deliverNext()
{
    if (m_deliveries.empty())
        return false;
    Delivery& front = m_deliveries.front();
    if (front.next < front.photos.size()) {
        addPhotos(front);
        if (front.next < front.photos.size())
            return true;
    }
    const Delivery next = std::move(front);
    m_deliveries.pop_front();
    if (next.finish) {
        finish(next.load, next.status);
    } else if (next.user) {
        m_user = next.user;
        emit nameChanged(name());
    }
    return !m_deliveries.empty();
}

void UserViewModel::addPhotos(Delivery& delivery)
{
    // A few hundred at a time: one change for the grid, and still a short slice.
    constexpr std::size_t perSlice = 256;
    const std::size_t count = std::min(perSlice, delivery.photos.size() - delivery.next);
    const std::span<const std::shared_ptr<core::Photo>> photos(delivery.photos.data() + delivery.next, count);
    delivery.next += count;
    m_photoList->add(photos, delivery.isNew);
}

void UserViewModel::finish(unsigned load, int status)
{
    if (load != m_currentLoad)
        return;
    m_currentLoad = 0;
    if (!isSuccess(status)) {
        setState(ErrorState);
        setError(ParseError, failureLine(status, m_failureCause), m_lastFailure);
        return;
    }
    if (status != core::LoadStopped)
        setIncomplete(false);
    // A replayed user is brought up to date from the site at once.
    if (m_state != InitState || !startUpdate())
        setState(DoneState);
    setError(NoError);
}

} // namespace ViewModel
