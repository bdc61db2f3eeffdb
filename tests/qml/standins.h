/*
 * Declares the QML interface of three view models and an answer object that the tests drive.
 * MainViewModel exposes two image providers, a user list model, the query with its follow action,
 * and advertisement and undo values. Each UserViewModel exposes a photo list model, a state enum
 * and update, stop and remove actions. Each PhotoViewModel exposes fixed texts and three actions.
 * The actions a view triggers are recorded in triggered string lists so tests can check what the
 * view did. The list models are views over the NotifyList each object owns.
 */
#pragma once

#include "ui/toolkit/imageprovider.h"
#include "ui/toolkit/notifylist.h"
#include "ui/toolkit/notifylistmodel.h"

#include <QAction>
#include <QObject>
#include <QQmlEngine>
#include <QStringList>

// Stand-ins with the QML interface of the application's view models, driven by the tests.
namespace Standin {

// One photo cell's data: title, photo id and isNew are set only by the constructor, which is why
// they are declared CONSTANT.
class PhotoViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Cant'create PhotoViewModel!")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString photo READ photo CONSTANT)
    Q_PROPERTY(bool isNew READ isNew CONSTANT)
    Q_PROPERTY(QAction* previewPhotoAction READ previewPhotoAction CONSTANT)
    Q_PROPERTY(QAction* showPhotoAction READ showPhotoAction CONSTANT)
    Q_PROPERTY(QAction* copyUrlAction READ copyUrlAction CONSTANT)
    Q_PROPERTY(QString background READ background CONSTANT)
    Q_PROPERTY(QStringList triggered READ triggered NOTIFY triggeredChanged)
public:
    PhotoViewModel(const QString& title, const QString& photo, bool isNew);
    // The same colour for every photo.
    QString background() const { return QStringLiteral("#336699"); }
    // Answers as a command of the real one does.
    Q_INVOKABLE void notice(const QString& text) { emit noticed(text); }
    QString title() const { return title_; }
    // Image id in the photos provider, or empty when the photo has no thumbnail.
    QString photo() const { return photo_; }
    bool isNew() const { return isNew_; }
    QAction* previewPhotoAction() { return &preview_; }
    QAction* showPhotoAction() { return &show_; }
    QAction* copyUrlAction() { return &copy_; }
    QStringList triggered() const { return triggered_; }

    // Lets a test switch all three actions on or off together.
    Q_INVOKABLE void setActionsEnabled(bool enabled);

signals:
    void triggeredChanged();
    // Emitted by notice with the text the view passed.
    void noticed(QString text);

private:
    QString title_;
    QString photo_;
    bool isNew_;
    // Names of triggered actions in the order they fired; duplicates are kept.
    QStringList triggered_;
    // Actions are members, so the pointers the CONSTANT properties return stay valid as long as
    // the object does.
    QAction preview_;
    QAction show_;
    QAction copy_;
};

// One row of the user list. Its state decides which of update and stop is enabled, and its photos
// fill photoListModel.
class UserViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Cant'create UserViewModel!")
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    Q_PROPERTY(QObject* photoListModel READ photoListModel CONSTANT)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText WRITE setErrorText NOTIFY stateChanged)
    Q_PROPERTY(QString errorDetail MEMBER errorDetail_ NOTIFY stateChanged)
    Q_PROPERTY(bool incomplete MEMBER incomplete_ NOTIFY stateChanged)
    Q_PROPERTY(QAction* updateAction READ updateAction CONSTANT)
    Q_PROPERTY(QAction* stopAction READ stopAction CONSTANT)
    Q_PROPERTY(QAction* removeAction READ removeAction CONSTANT)
    Q_PROPERTY(QStringList triggered READ triggered NOTIFY triggeredChanged)
public:
    // Fixed numbers, because tests pass states to setState and addUser as ints; here 1 is
    // LoadState.
    enum State { InitState = 0, LoadState = 1, DoneState = 2, ErrorState = 3 };
    Q_ENUM(State)

    UserViewModel(const QString& name, brevane::toolkit::ImageProvider* photos);
    QString name() const { return name_; }
    // Returns the list model over list_, so photos added with addPhotos show up in it.
    QObject* photoListModel() { return &model_; }
    State state() const { return state_; }
    QString errorText() const { return errorText_; }
    // Notifies through stateChanged, like every state-related property here.
    void setErrorText(const QString& text);
    QAction* updateAction() { return &update_; }
    QAction* stopAction() { return &stop_; }
    QAction* removeAction() { return &remove_; }
    QStringList triggered() const { return triggered_; }

    // Enables the actions as the real view model does for each state.
    Q_INVOKABLE void setState(int state);
    // Adds photos at the end; a non-empty colour gives each one a thumbnail.
    Q_INVOKABLE void addPhotos(int count, const QString& title, bool isNew = false, const QString& colour = {});

signals:
    void nameChanged();
    void stateChanged();
    void triggeredChanged();

private:
    void record(const QString& what);

    QString name_;
    // Not owned: MainViewModel's photos provider, which must outlive the user.
    brevane::toolkit::ImageProvider* photos_;
    brevane::toolkit::NotifyList list_;
    // Declared after list_ because members are initialized in declaration order and the model
    // takes list_'s address.
    brevane::toolkit::NotifyListModel model_{&list_};
    // The constructor applies DoneState through setState as well, so the actions match it.
    State state_ = DoneState;
    QString errorText_;
    QString errorDetail_;
    bool incomplete_ = false;
    QAction update_;
    QAction stop_;
    QAction remove_;
    // Names recorded from update, stop and remove, in the order they fired.
    QStringList triggered_;
};

// The object handed with updateReceived. Its answer must be a declared property: QML cannot
// write a dynamic property set with QObject::setProperty.
class UpdateAnswer : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool needUpdate MEMBER needUpdate)
public:
    // Starts as offerUpdate's needUpdate argument; whatever a handler writes is returned.
    bool needUpdate = false;
};

// The root view model handed to the document. It owns the image providers, the user rows and the
// follow state, and test controls below drive it.
class MainViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Cant'create MainViewModel!")
    Q_PROPERTY(QQuickImageProvider* banners READ banners CONSTANT)
    Q_PROPERTY(QQuickImageProvider* photos READ photos CONSTANT)
    Q_PROPERTY(QObject* userListModel READ userListModel CONSTANT)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(QAction* addUserAction READ addUserAction CONSTANT)
    Q_PROPERTY(QStringList followed READ followed NOTIFY followedChanged)
    Q_PROPERTY(int advertisementClicks READ advertisementClicks NOTIFY advertisementClicksChanged)
    // Queries starting with "!" are refused with this problem.
    Q_PROPERTY(QString queryProblem MEMBER queryProblem_ NOTIFY queryProblemChanged)
    Q_PROPERTY(QString undoText MEMBER undoText_ NOTIFY undoChanged)
    Q_PROPERTY(int undoCount MEMBER undoCount_ NOTIFY undoChanged)
public:
    // Numbered apart from UserViewModel::State: here 1 is DoneState, there it is LoadState.
    enum State { InitState = 0, DoneState = 1, WaitingState = 2 };
    Q_ENUM(State)

    MainViewModel();
    // Both providers are exposed so an engine can be given proxies of them under the names photos
    // and banners.
    QQuickImageProvider* banners() { return &banners_; }
    QQuickImageProvider* photos() { return &photos_; }
    QObject* userListModel() { return &model_; }
    QString query() const { return query_; }
    // Also enables addUserAction for a non-empty query.
    void setQuery(const QString& query);
    State state() const { return state_; }
    QAction* addUserAction() { return &addUser_; }
    QStringList followed() const { return followed_; }
    int advertisementClicks() const { return advertisementClicks_; }

    Q_INVOKABLE void showAdvertisement();
    Q_INVOKABLE void undoUnfollow();
    Q_INVOKABLE void commitUnfollow();

    // Test controls.
    Q_INVOKABLE QObject* addUser(const QString& name, int photoCount, int state);
    // Drops every user row; pixmaps already stored in the photos provider stay.
    Q_INVOKABLE void clearUsers();
    Q_INVOKABLE void setState(int state);
    // Clears users, query and follows, zeroes the click count and returns to DoneState.
    Q_INVOKABLE void reset();
    // Only emits messageReceived; nothing is stored.
    Q_INVOKABLE void sendMessage(const QString& message);
    // Emits updateReceived as the real view model does and returns the answer the view gave.
    Q_INVOKABLE bool offerUpdate(const QString& message, bool needUpdate = false);
    // A non-empty colour stores a banner picture of that colour under "banner".
    Q_INVOKABLE void sendAdvertisement(const QString& url, const QString& text, const QString& bannerColour,
                                       int bannerWidth = 468);

signals:
    void queryChanged(const QString& query);
    void stateChanged();
    void followedChanged();
    void advertisementClicksChanged();
    void messageReceived(const QString& message);
    // retVal is an UpdateAnswer whose needUpdate property a handler may write.
    void updateReceived(const QString& message, QObject* retVal);
    void advertisementReceived(const QString& url, const QString& text, const QString& banner);
    void queryProblemChanged();
    void undoChanged();
    void userShown(int index, bool highlight);

private:
    void addFromQuery();

    // Owned by the view model; users keep a pointer to photos_, so the view model must outlive
    // them.
    brevane::toolkit::ImageProvider banners_;
    brevane::toolkit::ImageProvider photos_;
    brevane::toolkit::NotifyList list_;
    // Declared after list_ for the same initialization order as in UserViewModel.
    brevane::toolkit::NotifyListModel model_{&list_};
    QString query_;
    State state_ = DoneState;
    QAction addUser_;
    // Queries added by the follow action, in order, duplicates included.
    QStringList followed_;
    int advertisementClicks_ = 0;
    QString queryProblem_;
    QString undoText_;
    int undoCount_ = 0;
};

// Makes the stand-ins available as the "Application" 1.0 types the document names.
void registerStandins();

} // namespace Standin
