// Shows the main window document through the view host with stand-in view models and saves a
// picture of each interesting state: mainview_snapshot <folder>.
#include "ui/toolkit/qmltypes.h"
#include "ui/items/qmltypes.h"
#include "ui/qml/mainview.h"
#include "ui/viewhost/dialog.h"
#include "standins.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWidget>
#include <QTest>
#include <QTranslator>

namespace {

// Delegates have no QObject parent, so search the visual tree.
void collect(QQuickItem* item, const QString& name, QList<QQuickItem*>& found)
{
    // The tree is searched depth first with each item before its children, so results come in tree
    // order and named takes the earliest.
    if (item->objectName() == name)
        found << item;
    for (QQuickItem* child : item->childItems())
        collect(child, name, found);
}

QList<QQuickItem*> allNamed(QQuickWidget* quick, const char* name)
{
    QList<QQuickItem*> found;
    collect(quick->rootObject(), QString::fromLatin1(name), found);
    return found;
}

QQuickItem* named(QQuickWidget* quick, const char* name)
{
    const QList<QQuickItem*> found = allNamed(quick, name);
    return found.isEmpty() ? nullptr : found.first();
}

void save(QMainWindow* window, const QString& folder, const char* name, int settle = 600)
{
    // qWait keeps the event loop running, so bindings, animations and layout finish before the
    // grab. Each state picks how long to wait.
    QTest::qWait(settle);
    window->grab().save(QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
}

QPoint centreOf(QQuickItem* item, QQuickWidget* quick)
{
    // The centre is mapped into root-item coordinates, which the QTest calls below use as widget
    // coordinates.
    const QPointF centre = item->mapToItem(quick->rootObject(), QPointF(item->width() / 2, item->height() / 2));
    return centre.toPoint();
}

} // namespace

int main(int argc, char** argv)
{
    // The style is set before the application and before any QML is loaded, so it applies to the
    // whole document.
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
    QApplication application(argc, argv);
    // These names decide where any settings the document writes are kept.
    QCoreApplication::setOrganizationName(QStringLiteral("GlimmetSnapshot"));
    QCoreApplication::setApplicationName(QStringLiteral("Kestro Glimmet"));
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    // A second argument names a language whose compiled translation is loaded first.
    QTranslator translator;
    // The file is glimmet_<language>, looked up in the translation folder beside the executable;
    // if it fails to load, the pictures stay untranslated.
    if (argc > 2 && translator.load(QStringLiteral("glimmet_") + QString::fromLocal8Bit(argv[2]),
                                    QCoreApplication::applicationDirPath() + QStringLiteral("/translation")))
        QCoreApplication::installTranslator(&translator);
    brevane::toolkit::registerQmlTypes();
    brevane::items::registerQmlTypes();
    Standin::registerStandins();

    Standin::MainViewModel viewModel;
    // The start state is set before showing, so the first picture shows the startup overlay.
    viewModel.setState(Standin::MainViewModel::InitState);
    brevane::viewhost::Dialog host;
    if (!host.showDialog(brevane::qml::documentUrl(), &viewModel, brevane::viewhost::Dialog::MainWindow))
        return 1;
    // If several top-level widgets are main windows, the last one the loop finds is the one
    // pictured.
    auto* window = qobject_cast<QMainWindow*>(QApplication::topLevelWidgets().constFirst());
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* candidate = qobject_cast<QMainWindow*>(widget))
            window = candidate;
    }
    auto* quick = window->findChild<QQuickWidget*>();
    window->resize(700, 600);

    // The overlay is caught after a short wait; the empty hint gets longer to settle after the
    // state change.
    save(window, folder, "01-startup-overlay", 300);
    viewModel.setState(Standin::MainViewModel::DoneState);
    save(window, folder, "02-empty-hint", 900);

    auto* loading = qobject_cast<Standin::UserViewModel*>(viewModel.addUser(QStringLiteral("sunny_days"), 0, 1));
    // One captioned photo group and one uncaptioned group, each with its own colour, so both cell
    // looks appear.
    loading->addPhotos(2, QStringLiteral("Morning light over the bay"), true, QStringLiteral("#e0a040"));
    loading->addPhotos(3, QString(), false, QStringLiteral("#4080e0"));
    save(window, folder, "03-user-loading");

    auto* done = qobject_cast<Standin::UserViewModel*>(viewModel.addUser(QStringLiteral("city.lights"), 0, 2));
    done->addPhotos(11, QStringLiteral("Night street"), false, QStringLiteral("#a040c0"));
    viewModel.addUser(QStringLiteral("wanderer"), 0, 3);
    save(window, folder, "04-grid-collapsed");

    const QList<QQuickItem*> links = allNamed(quick, "expandLink");
    // QQuickWidget has no window handle of its own; send the click to the widget.
    for (QQuickItem* link : links) {
        // Hidden links are skipped, because a click at their centre would hit whatever lies
        // beneath.
        if (link->isVisible())
            QTest::mouseClick(quick, Qt::LeftButton, {}, centreOf(link, quick));
    }
    save(window, folder, "05-grid-expanded");

    QQuickItem* name = nullptr;
    // The row showing city.lights is found by its text; if several items match, the last one wins.
    for (QQuickItem* item : allNamed(quick, "nameText")) {
        if (item->property("text").toString() == QLatin1String("city.lights"))
            name = item;
    }
    if (name) {
        QTest::mouseMove(quick, centreOf(name, quick));
        save(window, folder, "06-row-hover");
        QTest::mouseClick(quick, Qt::RightButton, {}, centreOf(name, quick));
        save(window, folder, "07-user-menu");
        // Escape closes the menu before the next step, so it does not cover later pictures.
        QTest::keyClick(quick, Qt::Key_Escape);
    }
    QQuickItem* cell = nullptr;
    for (QQuickItem* candidate : allNamed(quick, "photoCell")) {
        // The first cell whose centre is more than 80 pixels above the widget's bottom edge is
        // taken, so the hover and the click land on a visible cell.
        if (!cell && quick->rect().adjusted(0, 0, 0, -80).contains(centreOf(candidate, quick)))
            cell = candidate;
    }
    if (cell) {
        QTest::mouseMove(quick, centreOf(cell, quick));
        save(window, folder, "08-photo-hover");
        QTest::mouseClick(quick, Qt::RightButton, {}, centreOf(cell, quick));
        save(window, folder, "09-photo-menu");
        QTest::keyClick(quick, Qt::Key_Escape);
    }
    QQuickItem* field = named(quick, "queryField");
    // The first click focuses the field so the typed text goes into it; the right click then opens
    // its menu.
    QTest::mouseClick(quick, Qt::LeftButton, {}, centreOf(field, quick));
    QTest::keyClicks(quick, QStringLiteral("wanderer"));
    QTest::mouseClick(quick, Qt::RightButton, {}, centreOf(field, quick));
    save(window, folder, "10-query-menu");
    QTest::keyClick(quick, Qt::Key_Escape);

    // With an empty colour the advertisement shows as text; with a colour, as a banner.
    viewModel.sendAdvertisement(QStringLiteral("http://127.0.0.1/ad"),
                                QStringLiteral("Keep every photo of the people you follow, even offline."), QString());
    save(window, folder, "11-advertisement-text");
    viewModel.sendAdvertisement(QStringLiteral("http://127.0.0.1/ad"), QStringLiteral("Banner"),
                                QStringLiteral("#2e8b57"));
    save(window, folder, "12-advertisement-banner");

    window->close();
    // No event loop runs after close, so objects queued with deleteLater are deleted here, before
    // main returns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
