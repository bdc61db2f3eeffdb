#pragma once

#include "core/http/errors.h"
#include "ui/feedback/ad.h"
#include "ui/viewmodel/deliverypacer.h"
#include "ui/toolkit/toolkit_fwd.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>

#include <deque>
#include <memory>
#include <string>

class QAction;
class QEvent;
class QQuickImageProvider;

namespace brevane::store {
class FolderHandle;
} // namespace brevane::store
namespace brevane::load {
class OutputFolder;
class UserHandle;
} // namespace brevane::load

namespace brevane::viewmodel {

class UserViewModel;

// The object behind the main window: the followed users, the query and its "Follow" command,
// the thumbnail and banner pictures, the start-up folder load and the last advertisement.
class MainViewModel : public QObject, private PacedQueue {
    Q_OBJECT
    Q_MOC_INCLUDE(<QAction>)
    Q_MOC_INCLUDE(<QQuickImageProvider>)
    Q_PROPERTY(QQuickImageProvider* banners READ banners CONSTANT)
    Q_PROPERTY(QQuickImageProvider* photos READ photos CONSTANT)
    Q_PROPERTY(QObject* userListModel READ userListModel CONSTANT)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(QString outputPath READ outputPath CONSTANT)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(QAction* addUserAction READ addUserAction CONSTANT)
    // After the others, which keep their order.
    Q_PROPERTY(QString queryProblem READ queryProblem NOTIFY queryProblemChanged)
    Q_PROPERTY(QString undoText READ undoText NOTIFY undoChanged)

public:
    // WaitingState stands for InitState in a start that waits for another run to let go
    // of the folder: nothing is read or followed until folderOpened(), then the store is
    // read as in InitState.
    enum State { InitState = 0, DoneState = 1, WaitingState = 2 };
    Q_ENUM(State)

    // Starts restoring the users stored in the folder when its owner has opened it, else
    // waits in WaitingState for folderOpened().
    explicit MainViewModel(std::shared_ptr<brevane::load::OutputFolder> folder, QObject* parent = nullptr);
    ~MainViewModel() override;

    QQuickImageProvider* banners() const;
    QQuickImageProvider* photos() const;
    QObject* userListModel() const;
    toolkit::NotifyList* userList() const { return userList_.get(); }
    QString query() const { return query_; }
    void setQuery(const QString& value);
    QString outputPath() const;
    State state() const { return state_; }
    QAction* addUserAction() const { return addUserAction_; }
    feedback::Ad lastAd() const { return lastAd_; }
    // Why the last query could not be followed, naming the rule; empty once it is edited.
    QString queryProblem() const { return queryProblem_; }
    // "Unfollowed NAME" while the unfollow can be undone; empty otherwise.
    QString undoText() const;
    // The folder's owner has opened it after all: the start goes on as a normal one.
    // Not a slot: the meta-object keeps the members the documents and tests know.
    void folderOpened();

    Q_INVOKABLE void showAdvertisement();
    // Brings back the users unfollowed since the undo bar appeared, photos and all.
    Q_INVOKABLE void undoUnfollow();
    // The undo bar has gone: those users leave the store for good.
    Q_INVOKABLE void commitUnfollow();

    // How long an unfollow can be undone.
    static constexpr int undoPeriodMs = 6000;

signals:
    void queryChanged(QString query);
    void stateChanged(brevane::viewmodel::MainViewModel::State value);
    void messageReceived(QString message);
    void updateReceived(QString message, QObject* retVal);
    void advertisementReceived(QString url, QString text, QString banner);
    void queryProblemChanged(QString problem);
    void undoChanged();
    // The view scrolls the row at `index` into view; `highlight`: it was already followed.
    void userShown(int index, bool highlight);

public slots:
    void addUser();
    void receiveMessage(QString message);
    void receiveUpdate(QString message, bool& needUpdate);
    // A later start: brings the window forward with that start's activation token.
    void alert(const QString& activationToken = {});

protected slots:
    void onItemRemoveTriggered();
    void onAdvertisementReceived(brevane::feedback::Ad ad);

protected:
    bool event(QEvent* event) override;

private:
    void restoreFolder();
    void insertUser(UserViewModel* user);
    void showStoreStatus();
    bool deliverNext() override;
    UserViewModel* findUser(const QString& userName, const UserViewModel* except = nullptr) const;
    // The followed user of that name, brought back first when its unfollow is still undoable.
    UserViewModel* followedUser(const QString& userName, const UserViewModel* except = nullptr);
    void setQueryProblem(const QString& problem);
    void showExisting(UserViewModel* user);
    void fetchUserName(const QString& address);
    void onUserNameFound(quint64 fetch, const QString& userName, const QString& failure,
                         brevane::http::FailureKind kind, const std::string& page);
    void followed();

    std::shared_ptr<toolkit::ImageProvider> banners_;
    std::shared_ptr<toolkit::ImageProvider> photos_;
    std::unique_ptr<toolkit::NotifyList> userList_;
    std::unique_ptr<toolkit::NotifyListModel> userListModel_;
    QString query_;
    State state_ = InitState;
    QAction* addUserAction_;
    feedback::Ad lastAd_;
    std::shared_ptr<brevane::load::OutputFolder> outputFolder_;
    std::shared_ptr<toolkit::GuardedTarget> target_;
    // Rows of pasted addresses whose page is being read for the user's name, by fetch.
    QHash<quint64, QPointer<UserViewModel>> awaitingNames_;
    quint64 fetchCount_ = 0;
    // Restored users wait here and join the list one at a time, each a step of the pacer;
    // a null entry stands for the end of the folder load.
    std::deque<std::shared_ptr<brevane::load::UserHandle>> restored_;
    bool restoreStarted_ = false;
    bool restoreEnded_ = false;
    // The store problem last told to the user, so that each is told once.
    QString storeProblem_;
    bool otherJournalTold_ = false;
    QString queryProblem_;
    // Unfollowed users while the unfollow can be undone, with the rows they left.
    struct Unfollowed {
        QSharedPointer<QObject> user;
        int row;
    };
    QList<Unfollowed> unfollowed_;
    // Counts undo periods, so that the end of an earlier one does not end a later one.
    quint64 undoPeriod_ = 0;
};

} // namespace brevane::viewmodel
