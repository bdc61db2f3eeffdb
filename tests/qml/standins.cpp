/*
 * Implements the QML-facing view models the tests drive. MainViewModel keeps a list of
 * UserViewModel items, and each UserViewModel keeps a list of PhotoViewModel items. Their QActions
 * append names to triggered lists that tests read back. Test controls on MainViewModel add users,
 * change state and emit the signals the document reacts to. picture paints gradient pixmaps that
 * are stored in the shared image providers under the ids the photo and banner arguments carry.
 */
#include "standins.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <QQmlEngine>

namespace Standin {

namespace {

// Paints a diagonal gradient with a translucent white disc near the top right. The gradient runs
// from the colour's hue shifted 23 degrees per seed to a hue 60 further on, with a value 80 lower
// but not under 60. An unparsable colour falls back to gray. For example, seed 2 on hue 350 starts
// at (350 + 46) % 360 = 36.
QPixmap picture(const QString& colour, QSize size, int seed)
{
    QPixmap pixmap(size);
    QColor base(colour);
    base = base.isValid() ? base.toHsv() : QColor(Qt::gray).toHsv();
    QPainter painter(&pixmap);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor::fromHsv((base.hue() + seed * 23) % 360, base.saturation(), base.value()));
    gradient.setColorAt(
        1, QColor::fromHsv((base.hue() + seed * 23 + 60) % 360, base.saturation(), qMax(60, base.value() - 80)));
    painter.fillRect(pixmap.rect(), gradient);
    painter.setBrush(QColor(255, 255, 255, 90));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(size.width() * 0.7, size.height() * 0.3), size.width() / 6.0, size.width() / 6.0);
    return pixmap;
}

} // namespace

PhotoViewModel::PhotoViewModel(const QString& title, const QString& photo, bool isNew)
    : m_title(title), m_photo(photo), m_isNew(isNew)
{
    // Each action's triggered signal appends its name to the triggered list in trigger order, so a
    // test can see which of preview, show and copy fired and how often.
    const std::pair<QAction*, QString> actions[] = {
        {&m_preview, QStringLiteral("preview")}, {&m_show, QStringLiteral("show")}, {&m_copy, QStringLiteral("copy")}};
    for (const auto& [action, name] : actions)
        connect(action, &QAction::triggered, this, [this, name = name] {
            m_triggered << name;
            emit triggeredChanged();
        });
}

void PhotoViewModel::setActionsEnabled(bool enabled)
{
    // All three actions change together; the triggered list is left as it is.
    for (QAction* action : {&m_preview, &m_show, &m_copy})
        action->setEnabled(enabled);
}

UserViewModel::UserViewModel(const QString& name, ComponentModel::ImageProvider* photos)
    : m_name(name), m_photos(photos)
{
    connect(&m_update, &QAction::triggered, this, [this] { record(QStringLiteral("update")); });
    connect(&m_stop, &QAction::triggered, this, [this] { record(QStringLiteral("stop")); });
    connect(&m_remove, &QAction::triggered, this, [this] { record(QStringLiteral("remove")); });
    // Going through setState leaves update enabled and stop disabled from the start.
    setState(DoneState);
}

void UserViewModel::setState(int state)
{
    // Only DoneState enables update and only LoadState enables stop, so InitState and ErrorState
    // disable both.
    m_state = static_cast<State>(state);
    m_update.setEnabled(m_state == DoneState);
    m_stop.setEnabled(m_state == LoadState);
    emit stateChanged();
}

void UserViewModel::setErrorText(const QString& text)
{
    // Uses stateChanged, the signal the errorText property notifies on.
    m_errorText = text;
    emit stateChanged();
}

void UserViewModel::addPhotos(int count, const QString& title, bool isNew, const QString& colour)
{
    for (int i = 0; i < count; ++i) {
        QString id;
        if (!colour.isEmpty()) {
            // The id is the user name plus the photo's index in the list, for example "anna-3", so
            // ids differ per user and per photo. m_list grows each turn, so the index also seeds
            // the hue. Heights cycle through 120, 135 and 150.
            id = QStringLiteral("%1-%2").arg(m_name).arg(m_list.count());
            m_photos->setPixmap(id, picture(colour, QSize(150, 120 + (i % 3) * 15), m_list.count()));
        }
        // Without a colour the id stays empty and no pixmap is stored.
        m_list.append(ComponentModel::ItemPointer(new PhotoViewModel(title, id, isNew)));
    }
}

void UserViewModel::record(const QString& what)
{
    m_triggered << what;
    emit triggeredChanged();
}

MainViewModel::MainViewModel()
{
    m_addUser.setEnabled(false);
    // Follow starts disabled until setQuery sets a non-empty query; triggering it appends the
    // current query to followed.
    connect(&m_addUser, &QAction::triggered, this, &MainViewModel::addFromQuery);
}

void MainViewModel::setQuery(const QString& query)
{
    // An unchanged query returns early, so neither queryChanged nor the action's enabled state is
    // touched.
    if (query == m_query)
        return;
    m_query = query;
    emit queryChanged(m_query);
    m_addUser.setEnabled(!m_query.isEmpty());
}

void MainViewModel::addFromQuery()
{
    // Triggering twice with the same query lists it twice.
    m_followed << m_query;
    emit followedChanged();
}

void MainViewModel::showAdvertisement()
{
    ++m_advertisementClicks;
    emit advertisementClicksChanged();
}

QObject* MainViewModel::addUser(const QString& name, int photoCount, int state)
{
    // Every user gets the view model's photos provider, so all thumbnails share one provider,
    // keyed by user name and index.
    auto* user = new UserViewModel(name, &m_photos);
    // Returned to QML without a parent: keep the engine from collecting what the list owns.
    QQmlEngine::setObjectOwnership(user, QQmlEngine::CppOwnership);
    // Photos with empty titles and no colour, so none has a thumbnail.
    user->addPhotos(photoCount, {});
    user->setState(state);
    // Inserted at the front: the newest user is the first row.
    m_list.insert(0, ComponentModel::ItemPointer(user));
    return user;
}

void MainViewModel::clearUsers()
{
    m_list.clear();
}

void MainViewModel::setState(int state)
{
    m_state = static_cast<State>(state);
    emit stateChanged();
}

void MainViewModel::reset()
{
    // Resets the users, query, follows, clicks and state, each with its signal, so the view
    // returns to its starting look between tests.
    clearUsers();
    setQuery({});
    m_followed.clear();
    emit followedChanged();
    m_advertisementClicks = 0;
    emit advertisementClicksChanged();
    setState(DoneState);
}

void MainViewModel::sendMessage(const QString& message)
{
    emit messageReceived(message);
}

bool MainViewModel::offerUpdate(const QString& message, bool needUpdate)
{
    UpdateAnswer answer;
    answer.needUpdate = needUpdate;
    // Handlers connected directly run during the emit and may set needUpdate. The answer lives on
    // the stack, so it is read right after and must not be kept past this call.
    emit updateReceived(message, &answer);
    return answer.needUpdate;
}

void MainViewModel::sendAdvertisement(const QString& url, const QString& text, const QString& bannerColour,
                                      int bannerWidth)
{
    // Without a colour the document gets an empty banner id, and nothing is removed from the
    // provider.
    if (!bannerColour.isEmpty())
        m_banners.setPixmap(QStringLiteral("banner"), picture(bannerColour, QSize(bannerWidth, 60), 0));
    emit advertisementReceived(url, text, bannerColour.isEmpty() ? QString() : QStringLiteral("banner"));
}

void registerStandins()
{
    // Uncreatable: QML can use the types' enums and properties, but only C++ makes instances.
    qmlRegisterUncreatableType<MainViewModel>("Application", 1, 0, "MainViewModel",
                                              QStringLiteral("Cant'create MainViewModel!"));
    qmlRegisterUncreatableType<UserViewModel>("Application", 1, 0, "UserViewModel",
                                              QStringLiteral("Cant'create UserViewModel!"));
    qmlRegisterUncreatableType<PhotoViewModel>("Application", 1, 0, "PhotoViewModel",
                                               QStringLiteral("Cant'create PhotoViewModel!"));
}

} // namespace Standin
