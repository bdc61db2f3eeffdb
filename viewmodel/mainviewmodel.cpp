#include "viewmodel/mainviewmodel.h"

#include "componentmodel/imageprovider.h"
#include "componentmodel/notifylist.h"
#include "componentmodel/notifylistmodel.h"
#include "downloader/instagram/folder_handle.h"
#include "downloader/instagram/load_folder.h"
#include "downloader/instagram/query.h"
#include "downloader/instagram/store_saver.h"
#include "feedback/advertisement.h"
#include "feedback/externalurl.h"
#include "feedback/googleanalytics.h"
#include "viewmodel/loadevents.h"
#include "viewmodel/outputpath.h"
#include "viewmodel/storeremovals.h"
#include "viewmodel/updateanswer.h"
#include "viewmodel/userviewmodel.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QQmlEngine>

#include <thread>

namespace ViewModel {

namespace instagram = brevane::downloader::instagram;

namespace {

const QString bannerId = QStringLiteral("banner");

void sendEvent(const QString& category, const QString& action, const QString& label = QString())
{
    if (auto* analytics = Feedback::GoogleAnalytics::get())
        analytics->addEvent(category, action, label, QString());
}

// What the user is told about a store that cannot be read or written; empty when fine.
QString storeProblemText(const instagram::StoreStatus& status)
{
    const QString file = QString::fromUtf8(status.file);
    const QString reason =
        status.reason.empty() ? QString() : QStringLiteral(" (%1)").arg(QString::fromUtf8(status.reason));
    switch (status.state) {
    case instagram::StoreStatus::Unreadable:
        return QObject::tr("The list of followed users %1 cannot be read%2. It is left as it is and nothing "
                           "is written over it, so new photos are not recorded. Mend or move the file, "
                           "then start the program again.")
            .arg(file, reason);
    case instagram::StoreStatus::Unwritable:
        return QObject::tr("Photos could not be recorded in %1%2. Free some disk space or make the folder "
                           "writable; the program keeps trying.")
            .arg(file, reason);
    case instagram::StoreStatus::Fine:
        break;
    }
    return QString();
}

} // namespace

MainViewModel::MainViewModel(QObject* parent)
    : QObject(parent), m_banners(std::make_shared<ComponentModel::ImageProvider>()),
      m_photos(std::make_shared<ComponentModel::ImageProvider>(true)),
      m_userList(std::make_unique<ComponentModel::NotifyList>()),
      m_userListModel(std::make_unique<ComponentModel::NotifyListModel>(m_userList.get())),
      m_addUserAction(new QAction(this)), m_target(DeliveryTarget::create(this))
{
    m_addUserAction->setEnabled(false);
    connect(m_addUserAction, &QAction::triggered, this, &MainViewModel::addUser);
    if (auto* advertisement = Feedback::Advertisement::get())
        connect(advertisement, &Feedback::Advertisement::retreived, this,
                &MainViewModel::onAdvertisementReceived);

    m_folder = instagram::createFolderHandle(outputPath().toStdWString());
    m_folder->storeStatusChanged = [target = m_target] { target->post(new StoreStatusEvent(0)); };
    // Never stopped from here: the handle is dropped.
    instagram::loadFolder(m_folder, {LoadUserFunctor(m_target), LoadFolderFinishFunctor(m_target)});
}

MainViewModel::~MainViewModel()
{
    m_target->close();
    m_folder.reset();
    m_userListModel.reset();
    m_userList.reset();
    // Finished downloads may still wait for their store write, an unfollow for its own
    // write; neither must be lost.
    waitForUserRemovals();
    instagram::flushStoreSaves();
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
    return ViewModel::outputPath();
}

void MainViewModel::setQuery(const QString& value)
{
    if (value == m_query)
        return;
    m_query = value;
    emit queryChanged(m_query);
    m_addUserAction->setEnabled(!m_query.isEmpty());
}

void MainViewModel::addUser()
{
    // A pasted address is fetched off the GUI thread; queries given meanwhile wait their turn.
    m_pendingQueries.append(m_query);
    if (!m_fetchingName)
        followNext();
}

void MainViewModel::followNext()
{
    while (!m_pendingQueries.isEmpty() && !m_fetchingName) {
        const std::string query = m_pendingQueries.first().toLatin1().toStdString();
        if (instagram::isAddressQuery(query)) {
            m_fetchingName = true;
            std::thread([query, target = m_target] {
                std::string name;
                try {
                    name = instagram::queryToUserName(query);
                } catch (...) {
                }
                target->post(new UserNameEvent(std::move(name)));
            }).detach();
            return;
        }
        const QString text = m_pendingQueries.takeFirst();
        follow(text, QString::fromLatin1(instagram::queryToUserName(query)));
    }
}

void MainViewModel::follow(const QString& query, const QString& userName)
{
    if (userName.isEmpty())
        return;

    UserViewModel* existing = nullptr;
    for (int i = m_userList->count() - 1; i >= 0 && !existing; --i) {
        auto* user = static_cast<UserViewModel*>(m_userList->at(i).data());
        if (user->isUser(userName))
            existing = user;
    }
    if (existing) {
        existing->update();
    } else {
        ViewModel::outputPath(); // makes the folder again if it has gone
        auto* user = new UserViewModel(query, m_folder, m_photos);
        // A name typed while the address still names the row finds this user.
        user->setFoundName(userName);
        insertUser(user);
    }

    sendEvent(QStringLiteral("Glimmet"), QStringLiteral("Add"));
    if (!m_lastAd.valid)
        if (auto* advertisement = Feedback::Advertisement::get())
            advertisement->retreive(QString());
}

void MainViewModel::showStoreStatus()
{
    const QString problem = storeProblemText(instagram::storeStatus(*m_folder));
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
        insertUser(new UserViewModel(handle, m_folder, m_photos));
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

void MainViewModel::alert()
{
    QApplication::alert(QApplication::activeWindow(), 0);
}

void MainViewModel::onItemRemoveTriggered()
{
    const int index = m_userList->indexOf(sender());
    if (index >= 0)
        m_userList->removeAt(index);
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
    // A feed address reaches the browser only as a web page, never as a file or a program.
    if (!Feedback::openExternalUrl(m_lastAd.url))
        return;
    sendEvent(QStringLiteral("Advertisement"), QStringLiteral("Click"), m_lastAd.id);
}

bool MainViewModel::event(QEvent* event)
{
    switch (int(event->type())) {
    case LoadUserEvent::eventType:
        m_restored.push_back(static_cast<LoadUserEvent*>(event)->value());
        if (m_restored.size() == 1)
            DeliveryPacer::instance().schedule(this, this);
        return true;
    case UserNameEvent::eventType: {
        m_fetchingName = false;
        if (!m_pendingQueries.isEmpty()) {
            const QString query = m_pendingQueries.takeFirst();
            follow(query, QString::fromLatin1(static_cast<UserNameEvent*>(event)->value()));
        }
        followNext();
        return true;
    }
    case StoreStatusEvent::eventType:
        showStoreStatus();
        return true;
    case LoadFolderFinishEvent::eventType:
        // Whatever the outcome, the start-up is over once the users before it have joined.
        m_restoreEnded = true;
        if (m_restored.empty())
            deliverNext();
        return true;
    default:
        return QObject::event(event);
    }
}

} // namespace ViewModel
