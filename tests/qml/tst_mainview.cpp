#include "ui/toolkit/proxyimageprovider.h"
#include "ui/toolkit/qmltypes.h"
#include "ui/items/qmltypes.h"
#include "messageboxanswerer.h"
#include "ui/viewhost/dialog.h"
#include "standins.h"

#include <QApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQuickTest>

namespace {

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
    }

private:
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
