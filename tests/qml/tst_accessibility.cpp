#include "standins.h"
#include "ui/items/qmltypes.h"
#include "ui/qml/mainview.h"
#include "ui/toolkit/proxyimageprovider.h"
#include "ui/toolkit/qmltypes.h"
#include "ui/viewhost/dialog.h"

#include <QAccessible>
#include <QApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

#include <memory>

// What a screen reader finds in the main window: every control and photo has a name.
class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyControlAndPhotoIsNamed();

private:
    struct Node {
        QAccessible::Role role;
        QString name;
        bool shown;
    };
    static void walk(QAccessibleInterface* node, QList<Node>& found, int depth = 0);
};

void AccessibilityTest::initTestCase()
{
    // Controls give their names and roles only once a reader is there.
    QAccessible::setActive(true);
}

void AccessibilityTest::walk(QAccessibleInterface* node, QList<Node>& found, int depth)
{
    // Hidden ones too: the row's buttons stay transparent until the mouse or the keyboard
    // comes to the row, and are named all the same.
    if (!node || depth > 60)
        return;
    found.append({node->role(), node->text(QAccessible::Name), !node->state().invisible});
    for (int i = 0; i < node->childCount(); ++i)
        walk(node->child(i), found, depth + 1);
}

void AccessibilityTest::everyControlAndPhotoIsNamed()
{
    Standin::MainViewModel viewModel;
    QQmlEngine engine;
    engine.addImageProvider(QStringLiteral("photos"), new brevane::toolkit::ProxyImageProvider(viewModel.photos()));
    engine.addImageProvider(QStringLiteral("banners"), new brevane::toolkit::ProxyImageProvider(viewModel.banners()));
    QQmlComponent component(&engine, QUrl(brevane::qml::documentUrl()));
    std::unique_ptr<QObject> document(
        component.createWithInitialProperties({{QStringLiteral("viewModel"), QVariant::fromValue(&viewModel)}}));
    QVERIFY2(document, qPrintable(component.errorString()));
    auto* root = qobject_cast<QQuickItem*>(document.get());
    QQuickWindow window;
    window.resize(700, 600);
    root->setParentItem(window.contentItem());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    auto* loading = qobject_cast<Standin::UserViewModel*>(viewModel.addUser(QStringLiteral("vera"), 0, 1));
    auto* anna = qobject_cast<Standin::UserViewModel*>(viewModel.addUser(QStringLiteral("anna"), 0, 2));
    anna->addPhotos(1, QStringLiteral("Sunset"), true);
    anna->addPhotos(12, QString());
    Q_UNUSED(loading);
    viewModel.sendAdvertisement(QStringLiteral("http://127.0.0.1:9/"), QStringLiteral("Try it"), QString());
    QList<Node> found;
    QStringList names;
    const auto collect = [&] {
        found.clear();
        names.clear();
        walk(QAccessible::queryAccessibleInterface(&window), found);
        for (const Node& node : found)
            names << node.name;
        return names;
    };
    // Rows and cells are built by the list's layout, on its own time.
    QTRY_VERIFY(collect().contains(QStringLiteral("Sunset")));

    // Named for what they do, or for what they show.
    for (const char* expected :
         {"Instagram username or address", "Follow", "Followed users", "anna", "vera", "Update photos", "Stop update",
          "Unfollow", "View all 13 photos", "Sunset", "Photo", "Updating user photos", "Try it", "Close advertisement"})
        QVERIFY2(names.contains(QString::fromLatin1(expected)),
                 qPrintable(QStringLiteral("no \"%1\" in: %2")
                                .arg(QString::fromLatin1(expected), names.join(QStringLiteral(" | ")))));
    // And nothing a person can act on, or a photo, is left without a name.
    const QList<QAccessible::Role> needNames = {QAccessible::Button, QAccessible::PushButton, QAccessible::EditableText,
                                                QAccessible::Link,   QAccessible::Graphic,    QAccessible::ListItem,
                                                QAccessible::List,   QAccessible::CheckBox};
    int photos = 0;
    for (const Node& node : found) {
        if (node.shown && needNames.contains(node.role))
            QVERIFY2(!node.name.isEmpty(), qPrintable(QStringLiteral("a nameless item of role %1").arg(node.role)));
        photos += node.role == QAccessible::Graphic &&
                  (node.name == QLatin1String("Photo") || node.name == QLatin1String("Sunset"));
    }
    QVERIFY2(photos >= 5, qPrintable(QString::number(photos))); // the cells on screen
}

int main(int argc, char** argv)
{
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
    QApplication application(argc, argv);
    brevane::toolkit::registerQmlTypes();
    brevane::items::registerQmlTypes();
    brevane::viewhost::Dialog::registerQmlTypes();
    Standin::registerStandins();
    AccessibilityTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_accessibility.moc"
