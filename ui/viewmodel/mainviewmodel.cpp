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

namespace brevane::viewmodel {

namespace store = brevane::store;
namespace load = brevane::load;
namespace runtime = brevane::runtime;
namespace site = brevane::site;

namespace {

const QString bannerId = QStringLiteral("banner");

void sendEvent(const QString& category, const QString& action, const QString& label = QString())
{
    if (auto* analytics = feedback::GoogleAnalytics::get())
        analytics->addEvent(category, action, label, QString());
}

// What the user is told about a store that cannot be read or written; empty when fine.
QString storeProblemText(const store::StoreStatus& status)
{
    const QString file = QString::fromUtf8(status.file);
    const QString reason =
        status.reason.empty() ? QString() : QStringLiteral(" (%1)").arg(QString::fromUtf8(status.reason));
    switch (status.state) {
    case store::StoreStatus::Unreadable:
        return QObject::tr("The list of followed users %1 cannot be read%2. It is left as it is and nothing "
                           "is written over it, so new photos are not recorded. Mend or move the file, "
                           "then start the program again.")
            .arg(file, reason);
    case store::StoreStatus::Unwritable:
        return QObject::tr("Photos could not be recorded in %1%2. Free some disk space or make the folder "
                           "writable; the program keeps trying.")
            .arg(file, reason);
    case store::StoreStatus::Fine:
        break;
    }
    return QString();
}

} // namespace

MainViewModel::MainViewModel(std::shared_ptr<load::OutputFolder> folder, QObject* parent)
    : QObject(parent), banners_(std::make_shared<toolkit::ImageProvider>()),
      photos_(std::make_shared<toolkit::ImageProvider>(true)), userList_(std::make_unique<toolkit::NotifyList>()),
      userListModel_(std::make_unique<toolkit::NotifyListModel>(userList_.get())), addUserAction_(new QAction(this)),
      outputFolder_(std::move(folder)), target_(GuardedTarget::create(this))
{
    addUserAction_->setEnabled(false);
    connect(addUserAction_, &QAction::triggered, this, &MainViewModel::addUser);
    if (auto* advertisement = feedback::Advertisement::get())
        connect(advertisement, &feedback::Advertisement::retrieved, this, &MainViewModel::onAdvertisementReceived);

    if (outputFolder_->isOpen())
        restoreFolder();
    else
        state_ = WaitingState;
}

void MainViewModel::restoreFolder()
{
    restoreStarted_ = true;
    outputFolder_->handle()->setStoreStatusChanged([target = target_] { target->post(new StoreStatusEvent(0)); });
    // Never stopped from here: the handle is dropped.
    outputFolder_->restore({LoadUserFunctor(target_), LoadFolderFinishFunctor(target_)});
}

void MainViewModel::folderOpened()
{
    if (restoreStarted_ || !outputFolder_->isOpen())
        return;
    // The view's waiting state stays until the users are in, as the start's overlay would.
    addUserAction_->setEnabled(!query_.trimmed().isEmpty());
    restoreFolder();
}

MainViewModel::~MainViewModel()
{
    commitUnfollow(); // the undo bar goes with the window
    target_->close();
    userListModel_.reset();
    userList_.reset();
    // Finished downloads may still wait for their store write, an unfollow for its own
    // write; neither must be lost.
    outputFolder_->close();
}

QQuickImageProvider* MainViewModel::banners() const
{
    return banners_.get();
}

QQuickImageProvider* MainViewModel::photos() const
{
    return photos_.get();
}

QObject* MainViewModel::userListModel() const
{
    return userListModel_.get();
}

QString MainViewModel::outputPath() const
{
    return toolkit::fromPath(outputFolder_->path());
}

void MainViewModel::setQuery(const QString& value)
{
    if (value == query_)
        return;
    query_ = value;
    emit queryChanged(query_);
    setQueryProblem(QString());
    // Spaces alone name nobody; while another run has the folder, nothing is followed.
    addUserAction_->setEnabled(outputFolder_->isOpen() && !query_.trimmed().isEmpty());
}

void MainViewModel::setQueryProblem(const QString& problem)
{
    if (problem == queryProblem_)
        return;
    queryProblem_ = problem;
    emit queryProblemChanged(queryProblem_);
}

void MainViewModel::addUser()
{
    const QString text = query_.trimmed();
    if (text.isEmpty() || !outputFolder_->isOpen())
        return;
    if (site::isAddressQuery(text.toStdString())) {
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
    outputFolder_->makeFolder(); // again, if it has gone
    insertUser(new UserViewModel(text, outputFolder_->handle(), photos_));
    emit userShown(0, false);
    followed();
}

UserViewModel* MainViewModel::followedUser(const QString& userName, const UserViewModel* except)
{
    for (qsizetype i = unfollowed_.size() - 1; i >= 0; --i) {
        auto* user = static_cast<UserViewModel*>(unfollowed_.at(i).user.data());
        if (user != except && user->isUser(userName)) {
            // Still in the store: following it again is an undo.
            const Unfollowed back = unfollowed_.takeAt(i);
            userList_->insert(std::clamp(back.row, 0, userList_->count()), back.user);
            emit undoChanged();
            return user;
        }
    }
    return findUser(userName, except);
}

void MainViewModel::showExisting(UserViewModel* user)
{
    const int index = userList_->indexOf(user);
    if (index >= 0)
        emit userShown(index, true);
}

UserViewModel* MainViewModel::findUser(const QString& userName, const UserViewModel* except) const
{
    for (int i = userList_->count() - 1; i >= 0; --i) {
        auto* user = static_cast<UserViewModel*>(userList_->at(i).data());
        if (user != except && user->isUser(userName))
            return user;
    }
    return nullptr;
}

void MainViewModel::fetchUserName(const QString& address)
{
    // The row shows at once, busy; the page is read off the GUI thread.
    auto* user = UserViewModel::awaitingName(address, outputFolder_->handle(), photos_);
    insertUser(user);
    emit userShown(0, false);
    const quint64 fetch = ++fetchCount_;
    awaitingNames_.insert(fetch, user);
    auto lookUp = [query = address.toUtf8().toStdString(), fetch, target = target_] {
        site::PastedAddress read = site::readPastedAddress(query);
        target->post(
            new UserNameEvent({fetch, std::move(read.name), std::move(read.failure), read.kind, std::move(read.page)}));
    };
    // A lookup that throws still answers, with no name.
    auto failed = [fetch, target = target_] { target->post(new UserNameEvent({fetch, {}, {}})); };
    if (!runtime::Runtime::get().post(std::move(lookUp), failed))
        failed();
}

void MainViewModel::onUserNameFound(quint64 fetch, const QString& userName, const QString& failure,
                                    brevane::http::FailureKind kind, const std::string& page)
{
    const QPointer<UserViewModel> user = awaitingNames_.take(fetch);
    if (!user) // unfollowed meanwhile
        return;
    if (!user->isAwaitingName()) { // stopped meanwhile: no load, no update elsewhere
        user->setFoundName(userName);
        return;
    }
    if (userName.isEmpty()) {
        if (failure.isEmpty())
            user->refuse(failureLine(load::UserNameMissing, kind));
        else
            user->refuse(failureLine(load::AddressFailed, kind), failure);
        return;
    }
    if (UserViewModel* existing = followedUser(userName, user)) {
        // Already followed: that row updates and this one goes.
        existing->update();
        userList_->removeAt(userList_->indexOf(user.data()));
        showExisting(existing);
    } else {
        outputFolder_->makeFolder(); // again, if it has gone
        user->startLoad(userName, page);
    }
}

void MainViewModel::followed()
{
    sendEvent(QStringLiteral("Glimmet"), QStringLiteral("Add"));
    if (!lastAd_.valid)
        if (auto* advertisement = feedback::Advertisement::get())
            advertisement->retrieve(QString());
}

void MainViewModel::showStoreStatus()
{
    const store::StoreStatus status = store::storeStatus(*outputFolder_->handle());
    if (!status.otherJournal.empty() && !otherJournalTold_) {
        otherJournalTold_ = true;
        emit messageReceived(tr("The changes kept in %1 belong to another copy of the list of followed users "
                                "(one restored from a backup, or removed), so they were not applied. They are "
                                "kept there in case you want them.")
                                 .arg(QString::fromUtf8(status.otherJournal)));
    }
    const QString problem = storeProblemText(status);
    if (problem == storeProblem_)
        return;
    storeProblem_ = problem;
    if (!problem.isEmpty())
        emit messageReceived(problem);
}

void MainViewModel::insertUser(UserViewModel* user)
{
    connect(user, &UserViewModel::removeTriggered, this, &MainViewModel::onItemRemoveTriggered);
    userList_->insert(0, toolkit::ItemPointer(user));
}

bool MainViewModel::deliverNext()
{
    // Restored users are few and cheap to add, and the busy overlay goes once they are
    // all in: they go in together rather than one a turn between every user's photos,
    // for at most 50 ms a turn so that the window still answers.
    QElapsedTimer clock;
    clock.start();
    while (!restored_.empty() && clock.nsecsElapsed() < 50'000'000) {
        const auto handle = std::move(restored_.front());
        restored_.pop_front();
        insertUser(new UserViewModel(handle, outputFolder_->handle(), photos_));
    }
    if (restored_.empty() && restoreEnded_ && state_ != DoneState) {
        state_ = DoneState;
        emit stateChanged(state_);
    }
    return !restored_.empty();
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
    if (!toolkit::bringForward(activationToken))
        QApplication::alert(QApplication::activeWindow(), 0);
}

void MainViewModel::onItemRemoveTriggered()
{
    const int index = userList_->indexOf(sender());
    if (index < 0)
        return;
    // The row goes at once; the user stays in the store while the unfollow can be undone.
    unfollowed_.append({userList_->at(index), index});
    userList_->removeAt(index);
    emit undoChanged();
    QTimer::singleShot(undoPeriodMs, this, [this, period = ++undoPeriod_] {
        if (period == undoPeriod_)
            commitUnfollow();
    });
}

QString MainViewModel::undoText() const
{
    if (unfollowed_.isEmpty())
        return QString();
    QStringList names;
    for (const Unfollowed& entry : unfollowed_)
        names << static_cast<UserViewModel*>(entry.user.data())->name();
    return tr("Unfollowed %1").arg(names.join(QStringLiteral(", ")));
}

void MainViewModel::undoUnfollow()
{
    if (unfollowed_.isEmpty())
        return;
    ++undoPeriod_;
    // Last gone, first back: each row returns where it was.
    while (!unfollowed_.isEmpty()) {
        const Unfollowed back = unfollowed_.takeLast();
        userList_->insert(std::clamp(back.row, 0, userList_->count()), back.user);
    }
    emit undoChanged();
}

void MainViewModel::commitUnfollow()
{
    if (unfollowed_.isEmpty())
        return;
    ++undoPeriod_;
    const QList<Unfollowed> gone = std::exchange(unfollowed_, {});
    for (const Unfollowed& entry : gone)
        static_cast<UserViewModel*>(entry.user.data())->forget();
    emit undoChanged();
}

void MainViewModel::onAdvertisementReceived(feedback::Ad ad)
{
    if (!ad.valid)
        return;
    lastAd_ = ad;
    banners_->setPixmap(bannerId, ad.banner);
    // The text goes out as the feed wrote it and is shown as plain text: markup in it must
    // not fetch pictures or open links; a click reaches showAdvertisement() alone.
    emit advertisementReceived(ad.url, ad.text, ad.banner.isNull() ? QString() : bannerId);
    sendEvent(QStringLiteral("Advertisement"), QStringLiteral("Show"), ad.id);
}

void MainViewModel::showAdvertisement()
{
    if (!lastAd_.valid)
        return;
    // Counted for the person's click, whether or not the desktop can open the address.
    sendEvent(QStringLiteral("Advertisement"), QStringLiteral("Click"), lastAd_.id);
    // A feed address reaches the browser only as a web page, never as a file or a program.
    feedback::openExternalUrl(lastAd_.url);
}

bool MainViewModel::event(QEvent* event)
{
    if (LoadUserEvent::is(event)) {
        restored_.push_back(LoadUserEvent::valueOf(event));
        if (restored_.size() == 1)
            DeliveryPacer::instance().schedule(this, this);
    } else if (UserNameEvent::is(event)) {
        const FoundName& found = UserNameEvent::valueOf(event);
        onUserNameFound(found.fetch, QString::fromUtf8(found.name.data(), qsizetype(found.name.size())),
                        QString::fromStdString(found.failure), found.kind, found.page);
    } else if (StoreStatusEvent::is(event)) {
        showStoreStatus();
    } else if (LoadFolderFinishEvent::is(event)) {
        // Whatever the outcome, the start-up is over once the users before it have joined.
        restoreEnded_ = true;
        if (restored_.empty())
            deliverNext();
    } else {
        return QObject::event(event);
    }
    return true;
}

} // namespace brevane::viewmodel
