/*
 * Builds a QMainWindow or QDialog around a QQuickWidget that shows a QML document, then lets the
 * document's root configure the window. The engine is prepared before loading: offline setup,
 * proxy image providers from the view model's properties, and import and plugin paths from the
 * shared dialog state. Only once the root exists are its dialog* properties and tool bar read.
 * placeMainWindow restores saved geometry or otherwise sizes and centres the window.
 */
#include "ui/viewhost/viewwindow.h"

#include "ui/toolkit/proxyimageprovider.h"
#include "ui/viewhost/dialogstate.h"
#include "ui/viewhost/offlineengine.h"
#include "ui/viewhost/viewproperties.h"

#include <QDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMetaProperty>
#include <QDebug>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlError>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QQuickItem>
#include <QQuickWidget>
#include <QScreen>

namespace brevane::viewhost::detail {

namespace {

// The engine deletes its providers, so it gets proxies; the view model keeps the originals.
void addProxyProviders(QQmlEngine& engine, const QObject& viewModel)
{
    const QMetaObject* meta = viewModel.metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!property.isReadable() || qstrcmp(property.typeName(), "QQuickImageProvider*") != 0)
            continue;
        auto* provider = property.read(&viewModel).value<QQuickImageProvider*>();
        if (provider) {
            engine.addImageProvider(QString::fromLatin1(property.name()), new toolkit::ProxyImageProvider(provider));
        }
    }
}

void printErrors(const QQmlComponent& component)
{
    for (const QQmlError& error : component.errors())
        qWarning().noquote() << error.toString();
}

// The document's root receives the view model through its own "viewModel" property (declared
// required there), set before the first binding reads it. Returns false when there is no root.
bool loadDocument(QQuickWidget& quick, const QUrl& url, QObject* viewModel)
{
    auto* component = new QQmlComponent(quick.engine(), url, &quick);
    // A component that is not ready, having failed or still loading, yields no root, and its
    // errors are printed below.
    QObject* root = component->isReady() ? component->beginCreate(quick.rootContext()) : nullptr;
    if (root && viewModel && root->metaObject()->indexOfProperty("viewModel") >= 0)
        component->setInitialProperties(root, {{QStringLiteral("viewModel"), QVariant::fromValue(viewModel)}});
    if (root)
        component->completeCreate();
    if (!root || component->isError()) {
        printErrors(*component);
        // Since setContent never ran, the widget holds neither object; the component is freed now
        // rather than lingering as the widget's child.
        delete root;
        delete component;
        return false;
    }
    // The widget takes over the component and root from here.
    quick.setContent(url, component, root);
    return quick.rootObject() != nullptr;
}

} // namespace

std::unique_ptr<QWidget> createViewWindow(const QString& view, QObject* viewModel, Dialog::DialogType type)
{
    std::unique_ptr<QWidget> window;
    QWidget* content = nullptr;
    QMainWindow* mainWindow = nullptr;
    if (type == Dialog::MainWindow) {
        mainWindow = new QMainWindow;
        window.reset(mainWindow);
        content = new QWidget(mainWindow);
        mainWindow->setCentralWidget(content);
    } else {
        window = std::make_unique<QDialog>();
        content = window.get();
    }
    auto* layout = new QGridLayout(content);
    auto* quick = new QQuickWidget(content);

    QQmlEngine& engine = *quick->engine();
    keepOffline(engine);
    if (viewModel)
        addProxyProviders(engine, *viewModel);
    const DialogState& state = dialogState();
    for (const QString& path : state.importPaths)
        engine.addImportPath(path);
    for (const QString& path : state.pluginPaths)
        engine.addPluginPath(path);

    quick->setResizeMode(QQuickWidget::SizeRootObjectToView);
    // Returning null empties the unique_ptr, which deletes the window together with its child
    // content, layout and quick widget.
    if (!loadDocument(*quick, QUrl(view), viewModel))
        return nullptr;
    QObject* root = quick->rootObject();

    // The root is read only after completeCreate, so values set by bindings are already in.
    applyViewProperties(*root, *window, *content, *layout);
    if (mainWindow)
        applyToolBar(*root, *mainWindow);

    // With zero margins the quick widget fills the whole content area.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(quick, 0, 0);
    quick->setFocus();
    return window;
}

void placeMainWindow(QWidget& window, const QByteArray& geometry)
{
    // Empty geometry skips the restore, and a failed restore falls through to the default
    // placement.
    if (!geometry.isEmpty() && window.restoreGeometry(geometry))
        return;
    window.adjustSize();
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The default screen alone: across two monitors the middle of the whole desktop is a seam.
    const QRect desktop = screen->geometry();
    // For example, a 1920-wide screen at x 0 and an 800-wide window give x = 0 + 960 - 400 = 560.
    window.move(desktop.x() + desktop.width() / 2 - window.width() / 2,
                desktop.y() + desktop.height() / 2 - window.height() / 2);
}

} // namespace brevane::viewhost::detail
