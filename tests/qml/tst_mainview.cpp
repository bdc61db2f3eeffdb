/*
 * Runs the QML quick tests of the main view against a MainViewModel, a MessageBoxAnswerer and a
 * second local web server. Setup puts all three into each test engine's root context as standin,
 * answerer and secondSite. It also adds proxies of the view model's photos and banners providers,
 * so image URLs resolve through them.
 */
#include "ui/toolkit/proxyimageprovider.h"
#include "ui/toolkit/qmltypes.h"
#include "ui/items/qmltypes.h"
#include "messageboxanswerer.h"
#include "ui/viewhost/dialog.h"
#include "standins.h"
#include "testing/sample-site/sample_site.h"

#include <QApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQuickTest>

namespace {

// Another host on this machine, as a caption's <img> would name it: the window must never
// ask it for anything.
class SecondSite : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString base READ base CONSTANT)
public:
    SecondSite() : site_(options()) { site_.start(); }
    QString base() const { return QString::fromStdString(site_.base()); }
    // Requests of `path`; all requests when it is empty.
    Q_INVOKABLE int requests(const QString& path = QString()) const
    {
        // Counts matching request paths; for example, "/a.png" counts only requests for that path
        // and an empty path counts all of them.
        int count = 0;
        for (const auto& request : site_.requests())
            count += path.isEmpty() || request.path == path.toStdString();
        return count;
    }

private:
    static sample_site::Options options()
    {
        sample_site::Options options;
        options.address = "127.0.0.2";
        return options;
    }
    sample_site::SampleSite site_;
};

class Setup : public QObject {
    Q_OBJECT
public slots:
    // Called by quick_test for each engine it creates. Each engine takes a fresh proxy for each
    // provider, while every engine shares the same view model, answerer and server.
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        // The view host hands the document proxies of the view model's providers.
        engine->addImageProvider(QStringLiteral("photos"),
                                 new brevane::toolkit::ProxyImageProvider(viewModel_.photos()));
        engine->addImageProvider(QStringLiteral("banners"),
                                 new brevane::toolkit::ProxyImageProvider(viewModel_.banners()));
        engine->rootContext()->setContextProperty(QStringLiteral("standin"), &viewModel_);
        engine->rootContext()->setContextProperty(QStringLiteral("answerer"), &answerer_);
        engine->rootContext()->setContextProperty(QStringLiteral("secondSite"), &secondSite_);
    }

private:
    SecondSite secondSite_;
    Standin::MainViewModel viewModel_;
    MessageBoxAnswerer answerer_;
};

} // namespace

int main(int argc, char** argv)
{
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
    QApplication application(argc, argv); // message boxes are widgets
    QCoreApplication::setApplicationName(QStringLiteral("Kestro Glimmet"));
    brevane::toolkit::registerQmlTypes();
    brevane::items::registerQmlTypes();
    brevane::viewhost::Dialog::registerQmlTypes();
    Standin::registerStandins();
    Setup setup;
    // Runs the QML test files in QUICK_TEST_SOURCE_DIR under the name mainview, passing setup so
    // its slot is called as engines appear.
    return quick_test_main_with_setup(argc, argv, "mainview", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "tst_mainview.moc"
