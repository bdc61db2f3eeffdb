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
    SecondSite() : m_site(options()) { m_site.start(); }
    QString base() const { return QString::fromStdString(m_site.base()); }
    // Requests of `path`; all requests when it is empty.
    Q_INVOKABLE int requests(const QString& path = QString()) const
    {
        int count = 0;
        for (const auto& request : m_site.requests())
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
    sample_site::SampleSite m_site;
};

class Setup : public QObject {
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        // The view host hands the document proxies of the view model's providers.
        engine->addImageProvider(QStringLiteral("photos"),
                                 new ComponentModel::ProxyImageProvider(m_viewModel.photos()));
        engine->addImageProvider(QStringLiteral("banners"),
                                 new ComponentModel::ProxyImageProvider(m_viewModel.banners()));
        engine->rootContext()->setContextProperty(QStringLiteral("standin"), &m_viewModel);
        engine->rootContext()->setContextProperty(QStringLiteral("answerer"), &m_answerer);
        engine->rootContext()->setContextProperty(QStringLiteral("secondSite"), &m_secondSite);
    }

private:
    SecondSite m_secondSite;
    Standin::MainViewModel m_viewModel;
    MessageBoxAnswerer m_answerer;
};

} // namespace

int main(int argc, char** argv)
{
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
    QApplication application(argc, argv); // message boxes are widgets
    QCoreApplication::setApplicationName(QStringLiteral("Kestro Glimmet"));
    ComponentModel::registerQmlTypes();
    Gui::registerQmlTypes();
    Mvvm::Dialog::registerQmlTypes();
    Standin::registerStandins();
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "mainview", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "tst_mainview.moc"
