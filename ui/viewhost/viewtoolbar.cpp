/*
 * Turns the root item's dialogToolBar list into a fixed tool bar at the top of a QMainWindow. Each
 * item with a text becomes a separator ("|"), an expanding spacer ("-") or an action whose trigger
 * calls the item's trigger method. Nothing is built when the property is absent, is not a list of
 * QQuickItems, or lacks its count or at function.
 */
#include "ui/viewhost/viewproperties.h"

#include <QAction>
#include <QIcon>
#include <QMainWindow>
#include <QQmlListProperty>
#include <QQuickItem>
#include <QToolBar>
#include <QUrl>
#include <QVariant>

namespace brevane::viewhost::detail {

namespace {

// QML writes icon sources as URLs; QIcon wants a file or resource path.
QString iconPath(const QString& source)
{
    const QUrl url(source);
    if (url.scheme() == QLatin1String("qrc"))
        return QLatin1Char(':') + url.path();
    if (url.isLocalFile())
        return url.toLocalFile();
    return source;
}

void addEntry(QToolBar& toolBar, QMainWindow& window, QQuickItem* item)
{
    const QVariant text = item->property("text");
    // Items without a text property are skipped entirely, including any iconSize they carry.
    if (!text.isValid())
        return;
    const QString label = text.toString();
    if (label == QLatin1String("|")) {
        toolBar.addSeparator();
    } else if (label == QLatin1String("-")) {
        // A horizontally expanding blank widget takes the spare width and pushes the entries after
        // it to the far end.
        auto* stretch = new QWidget(&toolBar);
        stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
        toolBar.addWidget(stretch);
    } else {
        auto* action = new QAction(label, &window);
        action->setIcon(QIcon(iconPath(item->property("iconSource").toString())));
        // The item is the connection's context object, so deleting the item breaks the connection
        // before the lambda could reach it.
        QObject::connect(action, &QAction::triggered, item, [item] { QMetaObject::invokeMethod(item, "trigger"); });
        toolBar.addAction(action);
    }
    // Any entry with a text, separators included, may set the bar's icon size, and the last valid
    // value other than -1 wins; for example, 32 gives 32x32.
    const QVariant size = item->property("iconSize");
    if (size.isValid() && size.toInt() != -1)
        toolBar.setIconSize(QSize(size.toInt(), size.toInt()));
}

} // namespace

void applyToolBar(const QObject& root, QMainWindow& window)
{
    QVariant value = root.property("dialogToolBar");
    if (!value.isValid() || qstrcmp(value.typeName(), "QQmlListProperty<QQuickItem>") != 0)
        return;
    auto list = value.value<QQmlListProperty<QQuickItem>>();
    if (!list.count || !list.at)
        return;

    auto* toolBar = new QToolBar(&window);
    toolBar->setMovable(false);
    toolBar->setFloatable(false);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar->setAllowedAreas(Qt::TopToolBarArea);
    const qsizetype count = list.count(&list);
    for (qsizetype i = 0; i < count; ++i) {
        if (QQuickItem* item = list.at(&list, i))
            addEntry(*toolBar, window, item);
    }
    window.setUnifiedTitleAndToolBarOnMac(true);
    window.addToolBar(Qt::TopToolBarArea, toolBar);
}

} // namespace brevane::viewhost::detail
