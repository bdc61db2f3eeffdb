#pragma once

#include "core/http/errors.h"
#include "ui/viewmodel/deliverypacer.h"
#include "ui/toolkit/toolkit_fwd.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <deque>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QEvent;

namespace brevane {
class Controller;
}
namespace brevane::store {
class FolderHandle;
class Photo;
class User;
} // namespace brevane::store
namespace brevane::load {
struct LoadUserCallback;
class UserHandle;
} // namespace brevane::load

namespace brevane::viewmodel {

class PhotoListModel;

// One followed user: name, photo grid, load state and the commands update, stop, unfollow.
// Results of its loads arrive as events posted from the load threads; they wait in a queue
// that the delivery pacer works off in short slices.
class UserViewModel : public QObject, private PacedQueue {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Cant'create UserViewModel!")
    Q_MOC_INCLUDE(<QAction>)
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    Q_PROPERTY(QObject* photoListModel READ photoListModel CONSTANT)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(Error error READ error NOTIFY errorChanged)
    Q_PROPERTY(QAction* updateAction READ updateAction CONSTANT)
    Q_PROPERTY(QAction* stopAction READ stopAction CONSTANT)
    Q_PROPERTY(QAction* removeAction READ removeAction CONSTANT)
    // After the others, which keep their order.
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorChanged)
    Q_PROPERTY(QString errorDetail READ errorDetail NOTIFY errorChanged)
    Q_PROPERTY(bool incomplete READ incomplete NOTIFY incompleteChanged)
    Q_PROPERTY(QString skippedText READ skippedText NOTIFY skippedTextChanged)

public:
    enum State { InitState = 0, LoadState = 1, DoneState = 2, ErrorState = 3 };
    Q_ENUM(State)
    enum Error { NoError = 0, ParseError = 1, EmptyError = 2 };
    Q_ENUM(Error)

    using FolderPointer = std::shared_ptr<brevane::store::FolderHandle>;
    using HandlePointer = std::shared_ptr<brevane::load::UserHandle>;
    using ImageProviderPointer = std::shared_ptr<toolkit::ImageProvider>;

    // Follows what the user typed (a name or a page address) and starts loading it.
    UserViewModel(const QString& text, FolderPointer folder, ImageProviderPointer photos, QObject* parent = nullptr);
    // A pasted address whose page is being read for the user's name: busy until
    // startLoad() or refuse().
    static UserViewModel* awaitingName(const QString& text, FolderPointer folder, ImageProviderPointer photos);
    // A user restored from the folder: replays the stored data, then refreshes from the site.
    UserViewModel(HandlePointer handle, FolderPointer folder, ImageProviderPointer photos, QObject* parent = nullptr);
    ~UserViewModel() override;

    QString name() const;
    // Whether this is the user of that name, compared without case: by the name its load
    // found or, until then, by the name its typed address was found to have.
    bool isUser(const QString& userName) const;
    // The name the typed address was found to have; the row shows the address until its
    // own load names the user.
    void setFoundName(const QString& userName) { foundName_ = userName; }
    bool isAwaitingName() const { return awaitingName_; }
    // The name behind the pasted address is known: the load starts from `page`, the page
    // read there, unless stopped meanwhile.
    void startLoad(const QString& userName, const std::string& page);
    // The pasted address gave no user: the row says why (`reason`, one short line; `detail`,
    // the technical one) until it is unfollowed.
    void refuse(const QString& reason, const QString& detail = QString());
    // The unfollow can no longer be undone: the user leaves the store.
    void forget();
    QObject* photoListModel() const;
    PhotoListModel* photoList() const { return photoList_.get(); }
    State state() const { return state_; }
    Error error() const { return error_; }
    // Why the row is in its error state, in one short line; empty otherwise.
    QString errorText() const { return errorText_; }
    // The technical detail behind it (what was fetched and how it failed), when known.
    QString errorDetail() const { return errorDetail_; }
    // An update was stopped and no complete one has run since: photos may be missing.
    bool incomplete() const { return incomplete_; }
    // The last complete load passed over a picture for good (its address is refused), and why.
    QString skippedText() const { return skippedText_; }
    QAction* updateAction() const { return updateAction_; }
    QAction* stopAction() const { return stopAction_; }
    QAction* removeAction() const { return removeAction_; }

signals:
    void nameChanged(QString value);
    void stateChanged(brevane::viewmodel::UserViewModel::State value);
    void errorChanged(brevane::viewmodel::UserViewModel::Error value);
    void removeTriggered();
    void incompleteChanged(bool value);
    void skippedTextChanged(QString value);

public slots:
    void update();
    void stop();
    void remove();

protected:
    bool event(QEvent* event) override;

private:
    UserViewModel(State state, const QString& text, FolderPointer folder, ImageProviderPointer photos, QObject* parent);
    QAction* createAction(bool enabled, void (UserViewModel::*slot)());
    // `fresh`: the load fetches from the site, so its photos are new (a replay's are not).
    brevane::load::LoadUserCallback callbacks(bool fresh = true);
    bool startUpdate();
    void setState(State state);
    void setError(Error error, const QString& text = QString(), const QString& detail = QString());
    void setIncomplete(bool incomplete);
    bool deliverNext() override;
    void finish(unsigned load, int status);

    struct Delivery {
        std::shared_ptr<brevane::store::User> user{}; // a load's start
        std::vector<std::shared_ptr<brevane::store::Photo>> photos{};
        bool isNew = false;   // decided by the load that fetched them, when they are received
        std::size_t next = 0; // the first of `photos` not added yet
        bool finish = false;
        unsigned load = 0;
        int status = 0;
    };
    void queue(Delivery delivery);
    void addPhotos(Delivery& delivery);

    ImageProviderPointer photos_;
    std::unique_ptr<PhotoListModel> photoList_;
    State state_;
    Error error_ = NoError;
    QString errorText_;
    QString errorDetail_;
    QString lastFailure_; // of the current load, for the error detail
    // What kind of fault the current load's address or list page met.
    brevane::http::FailureKind failureCause_ = brevane::http::FailureKind::Other;
    bool incomplete_ = false;
    QString lastSkip_; // of the current load
    QString skippedText_;
    bool awaitingName_ = false;
    QAction* updateAction_;
    QAction* stopAction_;
    QAction* removeAction_;
    QString queryText_;
    QString foundName_;
    std::shared_ptr<brevane::store::User> user_;
    FolderPointer folder_;
    std::shared_ptr<brevane::Controller> controller_;
    // Number of the load whose finish decides the state; 0 while none counts.
    unsigned currentLoad_ = 0;
    unsigned loadCount_ = 0;
    std::shared_ptr<toolkit::GuardedTarget> target_;
    std::deque<Delivery> deliveries_;
};

} // namespace brevane::viewmodel
