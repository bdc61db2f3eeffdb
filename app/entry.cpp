#include "app/entry.h"

#include "app/application_identity.h"
#include "app/translations.h"
#include "componentmodel/singleapplication.h"

#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QSettings>

#include <memory>

namespace App {

int run(int& argc, char** argv)
{
    // The system-wide named mutex of other platforms has no waiter here; left out.
    ComponentModel::SingleApplication application(argc, argv, QString::fromLatin1(instanceKey));
    if (application.isRunning()) {
        application.sendMessage(QString::fromLatin1(showMessage));
        return 0;
    }

    QCoreApplication::addLibraryPath(QCoreApplication::applicationDirPath());
    QCoreApplication::setApplicationVersion(QString::fromLatin1(applicationVersion));
    QCoreApplication::setOrganizationName(QString::fromLatin1(organizationName));
    QCoreApplication::setApplicationName(QString::fromLatin1(applicationName));
    QApplication::setWindowIcon(QIcon(QString::fromLatin1(windowIcon)));

    auto settings = std::make_unique<QSettings>();
    writeApplicationProperties(*settings);

    // Feedback services start here.

    Translations translations;
    translations.install(application, translationDirectory(), QLocale::system().name());

    // QML registrations, the main view model and the main window come here.
    auto window = std::make_unique<QMainWindow>();
    window->setWindowTitle(QString::fromLatin1(applicationName));
    window->setCentralWidget(new QLabel(QObject::tr("Starting..."), window.get()));
    window->resize(640, 480);
    window->show();
    QObject::connect(&application, &ComponentModel::SingleApplication::messageAvailable, window.get(),
                     [w = window.get()] { QApplication::alert(w); });

    const int result = application.exec();

    window.reset();
    settings.reset();
    return result;
}

} // namespace App
