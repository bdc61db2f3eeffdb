#include "ui/viewmodel/mainviewmodel.h"

#include "ui/toolkit/imageprovider.h"
#include "ui/toolkit/localpath.h"
#include "ui/toolkit/notifylist.h"
#include "ui/toolkit/notifylistmodel.h"
#include "ui/toolkit/singleapplication.h"
#include "core/store/folder_handle.h"
#include "core/load/load_status.h"
#include "core/load/output_folder.h"
#include "core/runtime/runtime.h"
#include "core/site/names.h"
#include "core/site/query.h"
#include "core/store/store_saver.h"
#include "ui/feedback/advertisement.h"
#include "ui/feedback/externalurl.h"
#include "ui/feedback/googleanalytics.h"
#include "ui/viewmodel/failureline.h"
#include "ui/viewmodel/loadevents.h"
#include "ui/viewmodel/querycheck.h"
#include "ui/viewmodel/updateanswer.h"
#include "ui/viewmodel/userviewmodel.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QQmlEngine>
#include <QTimer>

namespace ViewModel {

namespace core = brevane::core;
namespace runtime = brevane::runtime;

namespace {

const QString bannerId = QStringLiteral("banner");

void sendEvent(const QString& category, const QString& action, const QString& label = QString())
{
    if (auto* analytics = Feedback::GoogleAnalytics::get())
        analytics->addEvent(category, action, label, QString());
}

// What the user is told about a store that cannot be read or written; empty when fine.
QString storeProblemText(const core::StoreStatus& status)
{
    const QString file = QString::fromUtf8(status.file);
    const QString reason =
        status.reason.empty() ? QString() : QStringLiteral(" (%1)").arg(QString::fromUtf8(status.reason));
    switch (status.state) {
    case core::StoreStatus::Unreadable:
        return QObject::tr("The list of followed users %1 cannot be read%2. It is left as it is and nothing "
                           "is written over it, so new photos are not recorded. Mend or move the file, "
                           "then start the program again.")
            .arg(file, reason);
    case core::StoreStatus::Unwritable:
        return QObject::tr("Photos could not be recorded in %1%2. Free some disk space or make the folder "
                           "writable; the program keeps trying.")
            .arg(file, reason);
    case core::StoreStatus::Fine:
        break;
    }
    return QString();
}

} // namespace

MainViewModel::MainViewModel(std::shared_ptr<core::OutputFolder> folder, QObject* parent)
    : QObject(parent), m_banners(std::make_shared<ComponentModel::ImageProvider>()),
      m_photos(std::make_shared<ComponentModel::ImageProvider>(true)),
      m_userList(std::make_unique<ComponentModel::NotifyList>()),
      m_userListModel(std::make_unique<ComponentModel::NotifyListModel>(m_userList.get())),
      m_addUserAction(new QAction(this)), m_outputFolder(std::move(folder)), m_target(GuardedTarget::create(this))
{
    m_addUserAction->setEnabled(false);
    connect(m_addUserAction, &QAction::triggered, this, &MainViewModel::addUser);
    if (auto* advertisement = Feedback::Advertisement::get())
        connect(advertisement, &Feedback::Advertisement::retrieved, this, &MainViewModel::onAdvertisementReceived);

    m_outputFolder->handle()->storeStatusChanged = [target = m_target] { target->post(new StoreStatusEvent(0)); };
    // Never stopped from here: the handle is dropped.
    m_outputFolder->restore({LoadUserFunctor(m_target), LoadFolderFinishFunctor(m_target)});
}

MainViewModel::~MainViewModel()
{
    commitUnfollow(); // the undo bar goes with the window
    m_target->close();
    m_userListModel.reset();
    m_userList.reset();
    // Finished downloads may still wait for their store write, an unfollow for its own
    // write; neither must be lost.
    m_outputFolder->close();
}

QQuickImageProvider* MainViewModel::banners() const
{
    return m_banners.get();
}

QQuickImageProvider* MainViewModel::photos() const
{
    return m_photos.get();
}

QObject* MainViewModel::userListModel() const
{
    return m_userListModel.get();
}

QString MainViewModel::outputPath() const
{
    return ComponentModel::fromPath(m_outputFolder->path());
}

void MainViewModel::setQuery(const QString& value)
{
    if (value == m_query)
        return;
    m_query = value;
    emit queryChanged(m_query);
    setQueryProblem(QString());
    // Spaces alone name nobody.
    m_addUserAction->setEnabled(!m_query.trimmed().isEmpty());
}

void MainViewModel::setQueryProblem(const QString& problem)
{
    if (problem == m_queryProblem)
        return;
    m_queryProblem = problem;
    emit queryProblemChanged(m_queryProblem);
}

void MainViewModel::addUser()
{
    const QString text = m_query.trimmed();
    if (text.isEmpty())
        return;
    if (core::isAddressQuery(text.toStdString())) {
        fetchUserName(text);
        followed();
        return;
    }
    // Checked before anything is fetched or made: a refused name gets no row and no folder.
    if (const QString problem = nameProblem(text); !problem.isEmpty()) {
        setQueryProblem(problem);
        return;
    }
    if (UserViewModel* existing = followedUser(text)) {
        existing->update();
        showExisting(existing);
        followed();
        return;
    }
    m_outputFolder->makeFolder(); // again, if it has gone
    insertUser(new UserViewModel(text, m_outputFolder->handle(), m_photos));
    emit userShown(0, false);
    followed();
}

UserViewModel* MainViewModel::followedUser(const QString& userName, const UserViewModel* except)
{
    for (qsizetype i = m_unfollowed.size() - 1; i >= 0; --i) {
        auto* user = static_cast<UserViewModel*>(m_unfollowed.at(i).user.data());
        if (user != except && user->isUser(userName)) {
            // Still in the store: following it again is an undo.
            const Unfollowed back = m_unfollowed.takeAt(i);
            m_userList->insert(std::clamp(back.row, 0, m_userList->count()), back.user);
            emit undoChanged();
            return user;
        }
    }
    return findUser(userName, except);
}

void MainViewModel::showExisting(UserViewModel* user)
{
    const int index = m_userList->indexOf(user);
    if (index >= 0)
        emit userShown(index, true);
}

UserViewModel* MainViewModel::findUser(const QString& userName, const UserViewModel* except) const
{
    for (int i = m_userList->count() - 1; i >= 0; --i) {
        auto* user = static_cast<UserViewModel*>(m_userList->at(i).data());
        if (user != except && user->isUser(userName))
            return user;
    }
    return nullptr;
}

void MainViewModel::fetchUserName(const QString& address)
{
    // The row shows at once, busy; the page is read off the GUI thread.
    auto* user = UserViewModel::awaitingName(address, m_outputFolder->handle(), m_photos);
    insertUser(user);
    emit userShown(0, false);
    const quint64 fetch = ++m_fetchCount;
    m_awaitingNames.insert(fetch, user);
    auto lookUp = [query = address.toUtf8().toStdString(), fetch, target = m_target] {
        core::PastedAddress read = core::readPastedAddress(query);
        target->post(
            new UserNameEvent({fetch, std::move(read.name), std::move(read.failure), read.kind, std::move(read.page)}));
    };
    // A lookup that throws still answers, with no name.
    auto failed = [fetch, target = m_target] { target->post(new UserNameEvent({fetch, {}, {}})); };
    if (!runtime::Runtime::get().post(std::move(lookUp), failed))
        failed();
}

void MainViewModel::onUserNameFound(quint64 fetch, const QString& userName, const QString& failure,
                                    brevane::http::FailureKind kind, const std::string& page)
{
    const QPointer<UserViewModel> user = m_awaitingNames.take(fetch);
    if (!user) // unfollowed meanwhile
        return;
    if (!user->isAwaitingName()) { // stopped meanwhile: no load, no update elsewhere
        user->setFoundName(userName);
        return;
    }
    if (userName.isEmpty()) {
        if (failure.isEmpty())
            user->refuse(failureLine(core::UserNameMissing, kind));
        else
            user->refuse(failureLine(core::AddressFailed, kind), failure);
        return;
    }
    if (UserViewModel* existing = followedUser(userName, user)) {
        // Already followed: that row updates and this one goes.
        existing->update();
        m_userList->removeAt(m_userList->indexOf(user.data()));
        showExisting(existing);
    } else {
        m_outputFolder->makeFolder(); // again, if it has gone
        user->startLoad(userName, page);
    }
}

void MainViewModel::followed()
{
    sendEvent(QStringLiteral("Glimmet"), QStringLiteral("Add"));
    if (!m_lastAd.valid)
        if (auto* advertisement = Feedback::Advertisement::get())
            advertisement->retrieve(QString());
}

void MainViewModel::showStoreStatus()
{
    const core::StoreStatus status = core::storeStatus(*m_outputFolder->handle());
    if (!status.otherJournal.empty() && !m_otherJournalTold) {
        m_otherJournalTold = true;
        emit messageReceived(tr("The changes kept in %1 belong to another copy of the list of followed users "
                                "(one restored from a backup, or removed), so they were not applied. They are "
                                "kept there in case you want them.")
                                 .arg(QString::fromUtf8(status.otherJournal)));
    }
    const QString problem = storeProblemText(status);
    if (problem == m_storeProblem)
        return;
    m_storeProblem = problem;
    if (!problem.isEmpty())
        emit messageReceived(problem);
}

void MainViewModel::insertUser(UserViewModel* user)
{
    connect(user, &UserViewModel::removeTriggered, this, &MainViewModel::onItemRemoveTriggered);
    m_userList->insert(0, ComponentModel::ItemPointer(user));
}

bool MainViewModel::deliverNext()
{
    // Restored users are few and cheap to add, and the busy overlay goes once they are
    // all in: they go in together rather than one a turn between every user's photos,
    // for at most 50 ms a turn so that the window still answers.
    QElapsedTimer clock;
    clock.start();
    while (!m_restored.empty() && clock.nsecsElapsed() < 50'000'000) {
        const auto handle = std::move(m_restored.front());
        m_restored.pop_front();
        insertUser(new UserViewModel(handle, m_outputFolder->handle(), m_photos));
    }
    if (m_restored.empty() && m_restoreEnded && m_state != DoneState) {
        m_state = DoneState;
        emit stateChanged(m_state);
    }
    return !m_restored.empty();
}

void MainViewModel::receiveMessage(QString message)
{
    emit messageReceived(message);
}

void MainViewModel::receiveUpdate(QString message, bool& needUpdate)
{
    auto answer = std::make_unique<UpdateAnswer>(needUpdate);
    // The view writes its answer here; it must not take the object over.
    QQmlEngine::setObjectOwnership(answer.get(), QQmlEngine::CppOwnership);
    emit updateReceived(message, answer.get());
    needUpdate = answer->needUpdate;
}

void MainViewModel::alert(const QString& activationToken)
{
    if (!ComponentModel::bringForward(activationToken))
        QApplication::alert(QApplication::activeWindow(), 0);
}

void MainViewModel::onItemRemoveTriggered()
{
    const int index = m_userList->indexOf(sender());
    if (index < 0)
        return;
    // The row goes at once; the user stays in the store while the unfollow can be undone.
    m_unfollowed.append({m_userList->at(index), index});
    m_userList->removeAt(index);
    emit undoChanged();
    QTimer::singleShot(undoPeriodMs, this, [this, period = ++m_undoPeriod] {
        if (period == m_undoPeriod)
            commitUnfollow();
    });
}

QString MainViewModel::undoText() const
{
    if (m_unfollowed.isEmpty())
        return QString();
    QStringList names;
    for (const Unfollowed& entry : m_unfollowed)
        names << static_cast<UserViewModel*>(entry.user.data())->name();
    return tr("Unfollowed %1").arg(names.join(QStringLiteral(", ")));
}

void MainViewModel::undoUnfollow()
{
    if (m_unfollowed.isEmpty())
        return;
    ++m_undoPeriod;
    // Last gone, first back: each row returns where it was.
    while (!m_unfollowed.isEmpty()) {
        const Unfollowed back = m_unfollowed.takeLast();
        m_userList->insert(std::clamp(back.row, 0, m_userList->count()), back.user);
    }
    emit undoChanged();
}

void MainViewModel::commitUnfollow()
{
    if (m_unfollowed.isEmpty())
        return;
    ++m_undoPeriod;
    const QList<Unfollowed> gone = std::exchange(m_unfollowed, {});
    for (const Unfollowed& entry : gone)
        static_cast<UserViewModel*>(entry.user.data())->forget();
    emit undoChanged();
}

void MainViewModel::onAdvertisementReceived(Feedback::Ad ad)
{
    if (!ad.valid)
        return;
    m_lastAd = ad;
    m_banners->setPixmap(bannerId, ad.banner);
    // The text goes out as the feed wrote it and is shown as plain text: markup in it must
    // not fetch pictures or open links; a click reaches showAdvertisement() alone.
    emit advertisementReceived(ad.url, ad.text, ad.banner.isNull() ? QString() : bannerId);
    sendEvent(QStringLiteral("Advertisement"), QStringLiteral("Show"), ad.id);
}

void MainViewModel::showAdvertisement()
{
    if (!m_lastAd.valid)
        return;
    // Counted for the person's click, whether or not the desktop can open the address.
    sendEvent(QStringLiteral("Advertisement"), QStringLiteral("Click"), m_lastAd.id);
    // A feed address reaches the browser only as a web page, never as a file or a program.
    Feedback::openExternalUrl(m_lastAd.url);
}

bool MainViewModel::event(QEvent* event)
{
    if (LoadUserEvent::is(event)) {
        m_restored.push_back(LoadUserEvent::valueOf(event));
        if (m_restored.size() == 1)
            DeliveryPacer::instance().schedule(this, this);
    } else if (UserNameEvent::is(event)) {
        const FoundName& found = UserNameEvent::valueOf(event);
        onUserNameFound(found.fetch, QString::fromUtf8(found.name.data(), qsizetype(found.name.size())),
                        QString::fromStdString(found.failure), found.kind, found.page);
    } else if (StoreStatusEvent::is(event)) {
        showStoreStatus();
    } else if (LoadFolderFinishEvent::is(event)) {
        // Whatever the outcome, the start-up is over once the users before it have joined.
        m_restoreEnded = true;
        if (m_restored.empty())
            deliverNext();
    } else {
        return QObject::event(event);
    }
    return true;
}

} // namespace ViewModel
