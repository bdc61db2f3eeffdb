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
    QString background() const { return QStringLiteral("#336699"); }
    // Answers as a command of the real one does.
    Q_INVOKABLE void notice(const QString& text) { emit noticed(text); }
    QString title() const { return m_title; }
    QString photo() const { return m_photo; }
    bool isNew() const { return m_isNew; }
    QAction* previewPhotoAction() { return &m_preview; }
    QAction* showPhotoAction() { return &m_show; }
    QAction* copyUrlAction() { return &m_copy; }
    QStringList triggered() const { return m_triggered; }

    Q_INVOKABLE void setActionsEnabled(bool enabled);

signals:
    void triggeredChanged();
    void noticed(QString text);

private:
    QString m_title;
    QString m_photo;
    bool m_isNew;
    QStringList m_triggered;
    QAction m_preview;
    QAction m_show;
    QAction m_copy;
};

class UserViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Cant'create UserViewModel!")
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    Q_PROPERTY(QObject* photoListModel READ photoListModel CONSTANT)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText WRITE setErrorText NOTIFY stateChanged)
    Q_PROPERTY(QString errorDetail MEMBER m_errorDetail NOTIFY stateChanged)
    Q_PROPERTY(bool incomplete MEMBER m_incomplete NOTIFY stateChanged)
    Q_PROPERTY(QAction* updateAction READ updateAction CONSTANT)
    Q_PROPERTY(QAction* stopAction READ stopAction CONSTANT)
    Q_PROPERTY(QAction* removeAction READ removeAction CONSTANT)
    Q_PROPERTY(QStringList triggered READ triggered NOTIFY triggeredChanged)
public:
    enum State { InitState = 0, LoadState = 1, DoneState = 2, ErrorState = 3 };
    Q_ENUM(State)

    UserViewModel(const QString& name, ComponentModel::ImageProvider* photos);
    QString name() const { return m_name; }
    QObject* photoListModel() { return &m_model; }
    State state() const { return m_state; }
    QString errorText() const { return m_errorText; }
    void setErrorText(const QString& text);
    QAction* updateAction() { return &m_update; }
    QAction* stopAction() { return &m_stop; }
    QAction* removeAction() { return &m_remove; }
    QStringList triggered() const { return m_triggered; }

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

    QString m_name;
    ComponentModel::ImageProvider* m_photos;
    ComponentModel::NotifyList m_list;
    ComponentModel::NotifyListModel m_model{&m_list};
    State m_state = DoneState;
    QString m_errorText;
    QString m_errorDetail;
    bool m_incomplete = false;
    QAction m_update;
    QAction m_stop;
    QAction m_remove;
    QStringList m_triggered;
};

// The object handed with updateReceived. Its answer must be a declared property: QML cannot
// write a dynamic property set with QObject::setProperty.
class UpdateAnswer : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool needUpdate MEMBER needUpdate)
public:
    bool needUpdate = false;
};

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
    Q_PROPERTY(QString queryProblem MEMBER m_queryProblem NOTIFY queryProblemChanged)
    Q_PROPERTY(QString undoText MEMBER m_undoText NOTIFY undoChanged)
    Q_PROPERTY(int undoCount MEMBER m_undoCount NOTIFY undoChanged)
public:
    enum State { InitState = 0, DoneState = 1 };
    Q_ENUM(State)

    MainViewModel();
    QQuickImageProvider* banners() { return &m_banners; }
    QQuickImageProvider* photos() { return &m_photos; }
    QObject* userListModel() { return &m_model; }
    QString query() const { return m_query; }
    void setQuery(const QString& query);
    State state() const { return m_state; }
    QAction* addUserAction() { return &m_addUser; }
    QStringList followed() const { return m_followed; }
    int advertisementClicks() const { return m_advertisementClicks; }

    Q_INVOKABLE void showAdvertisement();
    Q_INVOKABLE void undoUnfollow();
    Q_INVOKABLE void commitUnfollow();

    // Test controls.
    Q_INVOKABLE QObject* addUser(const QString& name, int photoCount, int state);
    Q_INVOKABLE void clearUsers();
    Q_INVOKABLE void setState(int state);
    Q_INVOKABLE void reset();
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
    void updateReceived(const QString& message, QObject* retVal);
    void advertisementReceived(const QString& url, const QString& text, const QString& banner);
    void queryProblemChanged();
    void undoChanged();
    void userShown(int index, bool highlight);

private:
    void addFromQuery();

    ComponentModel::ImageProvider m_banners;
    ComponentModel::ImageProvider m_photos;
    ComponentModel::NotifyList m_list;
    ComponentModel::NotifyListModel m_model{&m_list};
    QString m_query;
    State m_state = DoneState;
    QAction m_addUser;
    QStringList m_followed;
    int m_advertisementClicks = 0;
    QString m_queryProblem;
    QString m_undoText;
    int m_undoCount = 0;
};

// Makes the stand-ins available as the "Application" 1.0 types the document names.
void registerStandins();

} // namespace Standin
