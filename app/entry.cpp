#include "app/entry.h"

#include "app/application_identity.h"
#include "app/feedback_startup.h"
#include "app/run_statistics.h"
#include "app/termination.h"
#include "app/translations.h"
#include "app/viewer_setting.h"
#include "app/window.h"
#include "ui/toolkit/localpath.h"
#include "ui/toolkit/singleapplication.h"
#include "core/load/output_folder.h"
#include "core/store/store_saver.h"
#include "ui/viewmodel/mainviewmodel.h"
#include "ui/viewmodel/outputpath.h"

#include <QCommandLineParser>
#include <QIcon>
#include <QLocale>
#include <QSettings>

#include <cstdio>
#include <memory>
#include <optional>

namespace brevane::app {

namespace {

// The window's few options, untranslated like glimmet-sync's. Returns an exit code when the
// program should end at once. Read `early`, before the application object (which needs a
// display) exists, arguments that do not parse are left for the later reading: only that
// object takes Qt's own options (-platform, -display, ...) out.
std::optional<int> readArguments(const QStringList& arguments, QString& outputFolder, bool early = false)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Follows photo-sharing users and keeps their photos."));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("Keep photos and the store in DIR (default: ~/Pictures/Glimmet)."),
                                    QStringLiteral("DIR"));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Show the version."));
    parser.addOptions({output, help, version});
    const bool parsed = parser.parse(arguments);
    if (!parsed && early)
        return std::nullopt;
    if (!parsed || !parser.positionalArguments().isEmpty()) {
        const QString error = !parsed
                                  ? parser.errorText()
                                  : QStringLiteral("unexpected argument: %1").arg(parser.positionalArguments().first());
        std::fprintf(stderr, "glimmet: %s\n", qPrintable(error));
        return 2;
    }
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("glimmet %s\n", applicationVersion);
        return 0;
    }
    if (parser.isSet(output)) {
        if (parser.value(output).isEmpty()) {
            std::fputs("glimmet: the output folder is empty\n", stderr);
            return 2;
        }
        if (!early)
            outputFolder = parser.value(output);
    }
    return std::nullopt;
}

std::optional<int> readArgumentsEarly(int& argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // The help names the program as QCoreApplication::arguments() has it; that object needs no
    // display, and it is gone before the application object is made.
    std::optional<QCoreApplication> core;
    if (arguments.contains(QLatin1String("-h")) || arguments.contains(QLatin1String("--help")) ||
        arguments.contains(QLatin1String("--version")))
        core.emplace(argc, argv);
    QString unused;
    return readArguments(arguments, unused, true);
}

} // namespace

int run(int& argc, char** argv)
{
    if (const auto ended = readArgumentsEarly(argc, argv))
        return *ended;
    // The system-wide named mutex of other platforms has no waiter here; left out. A later start
    // is told before it makes an application object, so it needs no display either.
    toolkit::SingleInstance instance(instanceKey());
    if (instance.isRunning()) {
        if (instance.sendMessage(QString::fromLatin1(showMessage)))
            return 0;
        std::fputs("glimmet: your running window does not answer\n", stderr);
        return 1;
    }
    toolkit::SingleApplication application(argc, argv, instance);
    QString chosenFolder;
    if (const auto ended = readArguments(QCoreApplication::arguments(), chosenFolder))
        return *ended;

    // From here on a SIGTERM is a normal quit, also one that comes before the event loop runs:
    // the loop reads it first thing.
    QuitOnTermination quitOnTermination;

    QCoreApplication::addLibraryPath(QCoreApplication::applicationDirPath());
    QCoreApplication::setApplicationVersion(QString::fromLatin1(applicationVersion));
    QCoreApplication::setOrganizationName(QString::fromLatin1(organizationName));
    QCoreApplication::setApplicationName(QString::fromLatin1(applicationName));
    QApplication::setWindowIcon(QIcon(QString::fromLatin1(windowIcon)));

    auto settings = std::make_unique<QSettings>();
    writeApplicationProperties(*settings);
    applyViewerSetting(*settings);

    const QString version = QString::fromLatin1(applicationVersion);
    startFeedbackServices(siteBase(), version);
    std::unique_ptr<feedback::Notification> notification =
        createNotification(*settings, clientDescription(QString::fromLatin1(applicationName), version));

    Translations translations;
    translations.install(application, translationDirectory(), qtTranslationDirectory(), QLocale::system().name());

    // Lives until every late download has reached the store (closeStoreSaves below).
    auto outputFolder =
        std::make_shared<brevane::load::OutputFolder>(toolkit::toPath(viewmodel::outputFolderPath(chosenFolder)));
    auto window = std::make_unique<Window>(outputFolder);
    if (const int ended = window->show()) {
        window.reset();
        notification.reset();
        return ended;
    }
    viewmodel::MainViewModel* mainViewModel = window->viewModel();

    QObject::connect(
        &application, &toolkit::SingleApplication::messageAvailable, mainViewModel,
        [model = mainViewModel](const QString&, const QString& activationToken) { model->alert(activationToken); });
    connectNotification(*notification, *mainViewModel);

    recordRun(*settings, QString::fromLatin1(runCategory), version);

    const int result = application.exec();

    window.reset(); // writes the pending store save
    notification.reset();
    settings.reset();
    // Downloads that finished after the view models went still reach the store.
    brevane::store::closeStoreSaves();
    return result;
}

} // namespace brevane::app
