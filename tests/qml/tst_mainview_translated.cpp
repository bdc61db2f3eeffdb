/*
 * Shows the main view document through the view host's Dialog in a main window, with the German
 * translation installed. It checks the window title, the minimum size, and the placeholder, button
 * and plural link texts. initTestCase loads and installs the translator before any document is
 * created, so the document's qsTr texts come out translated.
 */
#include "ui/toolkit/qmltypes.h"
#include "ui/items/qmltypes.h"
#include "ui/qml/mainview.h"
#include "ui/viewhost/dialog.h"
#include "standins.h"

#include <QApplication>
#include <QMainWindow>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTranslator>
#include <QtTest>

// The document as the program shows it, through the view host, with a translation installed.
class MainViewTranslatedTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void staticAndBoundTextsTranslated();

private:
    // A member so the translator stays installed for the whole run.
    QTranslator translator_;
};

void MainViewTranslatedTest::initTestCase()
{
    brevane::toolkit::registerQmlTypes();
    brevane::items::registerQmlTypes();
    Standin::registerStandins();
    // Fails when the compiled file for de is missing from GLIMMET_TRANSLATION_DIR.
    QVERIFY(translator_.load(QStringLiteral("glimmet_de"), QStringLiteral(GLIMMET_TRANSLATION_DIR)));
    QCoreApplication::installTranslator(&translator_);
}

void MainViewTranslatedTest::staticAndBoundTextsTranslated()
{
    Standin::MainViewModel viewModel;
    // Seven photos make the expand link use its plural text with count 7.
    viewModel.addUser(QStringLiteral("many"), 7, Standin::UserViewModel::DoneState);
    brevane::viewhost::Dialog host;
    QVERIFY(host.showDialog(brevane::qml::documentUrl(), &viewModel, brevane::viewhost::Dialog::MainWindow));
    QMainWindow* window = nullptr;
    // The last QMainWindow among the top-level widgets is taken; finding none fails the check
    // below.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* candidate = qobject_cast<QMainWindow*>(widget))
            window = candidate;
    }
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Kestro Glimmet"));
    QCOMPARE(window->centralWidget()->minimumSize(), QSize(500, 400));
    // Requires the host to have put a QQuickWidget in the window; its root item is searched below.
    QQuickItem* root = window->findChild<QQuickWidget*>()->rootObject();

    auto* field = root->findChild<QQuickItem*>(QStringLiteral("queryField"));
    QVERIFY(field);
    QCOMPARE(field->property("placeholderText").toString(), QStringLiteral("Instagram-Benutzernamen eingeben"));
    auto* follow = root->findChild<QQuickItem*>(QStringLiteral("followButton"));
    QCOMPARE(follow->property("text").toString(), QStringLiteral("Folgen"));

    // Delegates are found through the visual tree.
    QQuickItem* link = nullptr;
    // QTRY_VERIFY retries while the list builds its delegates; each try walks childItems breadth
    // first from root until an item named expandLink turns up.
    QTRY_VERIFY((link = [&] {
        QList<QQuickItem*> pending{root};
        while (!pending.isEmpty()) {
            QQuickItem* item = pending.takeFirst();
            if (item->objectName() == QLatin1String("expandLink"))
                return item;
            pending << item->childItems();
        }
        return static_cast<QQuickItem*>(nullptr);
    }()));
    QCOMPARE(link->property("text").toString(), QStringLiteral("Alle 7 Fotos anzeigen"));
    window->close();
    // Delivers pending deferred deletions now, so objects released when the window closed go
    // before the test function returns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTEST_MAIN(MainViewTranslatedTest)
#include "tst_mainview_translated.moc"
