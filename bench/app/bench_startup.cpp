// The window model's start on the output folder of <home>: time until the busy overlay
// goes (the model's state becomes done), until every restored user has replayed its
// photos, and until their updates against the unreachable site have ended; then the
// peak memory of the process. run_startup_bench.sh runs it once per folder.
// Usage: glimmet-bench-startup <home> <label>
#include "componentmodel/notifylist.h"
#include "viewmodel/mainviewmodel.h"
#include "viewmodel/outputpath.h"
#include "viewmodel/photoviewmodel.h"
#include "viewmodel/userviewmodel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

using ViewModel::MainViewModel;
using ViewModel::UserViewModel;

namespace {

// A field of /proc/self/status in KiB ("VmHWM", "VmRSS").
long statusKiB(const char* field)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

struct Progress {
    int users = 0;
    int photos = 0;
    int thumbnails = 0;   // photos whose thumbnail was read and decoded
    bool replayed = true; // every user has left its initial state
    bool settled = true;  // every user's update has ended
};

// Thumbnails are counted only at the end: the poll stays cheap.
Progress progress(const MainViewModel& model, bool countThumbnails = false)
{
    Progress result;
    const auto* list = model.userList();
    result.users = list->count();
    for (int i = 0; i < result.users; ++i) {
        const auto* user = static_cast<const UserViewModel*>(list->at(i).data());
        const auto* photos = user->photoList();
        result.photos += photos->count();
        for (int j = 0; countThumbnails && j < photos->count(); ++j)
            result.thumbnails += !static_cast<const ViewModel::PhotoViewModel*>(photos->at(j).data())->photo().isEmpty();
        result.replayed = result.replayed && user->state() != UserViewModel::InitState;
        result.settled = result.settled && (user->state() == UserViewModel::DoneState ||
                                            user->state() == UserViewModel::ErrorState);
    }
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <home> <label>\n", argv[0]);
        return 2;
    }
    // The output folder follows the home; both must be set before Qt reads them.
    const QByteArray home = argv[1];
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    qputenv("XDG_DATA_HOME", home + "/.local/share");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A refused port: updates end at once and nothing leaves the machine.
    if (qEnvironmentVariableIsEmpty("GLIMMET_VIEWER_BASE"))
        qputenv("GLIMMET_VIEWER_BASE", "http://127.0.0.1:9");
    if (qEnvironmentVariableIsEmpty("GLIMMET_SITE_BASE"))
        qputenv("GLIMMET_SITE_BASE", "http://127.0.0.1:9");

    QApplication application(argc, argv);
    const QString expected = QDir(QString::fromLocal8Bit(home)).absoluteFilePath(QStringLiteral("Pictures/Glimmet"));
    if (ViewModel::outputPath() != expected) {
        std::fprintf(stderr, "output folder is %s, not %s\n", qPrintable(ViewModel::outputPath()),
                     qPrintable(expected));
        return 1;
    }
    const long baseHwm = statusKiB("VmHWM");

    QElapsedTimer clock;
    clock.start();
    auto model = std::make_unique<MainViewModel>();
    double doneMs = -1, replayedMs = -1, settledMs = -1;
    long doneHwm = -1;
    Progress last;
    QObject::connect(model.get(), &MainViewModel::stateChanged, [&](MainViewModel::State state) {
        if (state == MainViewModel::DoneState && doneMs < 0) {
            doneMs = clock.nsecsElapsed() / 1e6;
            doneHwm = statusKiB("VmHWM");
        }
    });
    // Checked between events, so each figure is late by at most one poll.
    QTimer poll;
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (doneMs < 0)
            return;
        last = progress(*model);
        const double now = clock.nsecsElapsed() / 1e6;
        if (last.replayed && replayedMs < 0)
            replayedMs = now;
        if (last.settled && settledMs < 0) {
            settledMs = now;
            application.quit();
        }
    });
    poll.start();
    QTimer::singleShot(600000, &application, [&] { application.quit(); });
    application.exec();

    const long peak = statusKiB("VmHWM");
    last = progress(*model, true);
    std::printf("%s users=%d photos=%d thumbnails=%d done_ms=%.1f replayed_ms=%.1f settled_ms=%.1f "
                "base_kib=%ld done_peak_kib=%ld peak_kib=%ld rss_kib=%ld\n",
                argv[2], last.users, last.photos, last.thumbnails, doneMs, replayedMs, settledMs, baseHwm, doneHwm, peak,
                statusKiB("VmRSS"));
    model.reset();
    return settledMs < 0 ? 1 : 0;
}
