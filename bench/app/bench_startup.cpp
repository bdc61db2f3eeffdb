// The window model's start on the output folder of <home>: time until the busy overlay
// goes (the model's state becomes done), until every restored user has replayed its
// photos, and until their updates against the unreachable site have ended; then the
// peak memory of the process and the longest gap between two ticks of a 10 ms timer on
// the GUI thread (with a window: once the window has been built, window_ms).
// run_startup_bench.sh runs it once per folder.
// Usage: glimmet-bench-startup <home> <label> [--window] [--follow] [--scroll]
//   --window  shows the main window (offscreen) over the model, as the program does
//   --scroll  with --window: once settled, scrolls the user list from its first row to
//             its last, a step of 100 pixels every 16 ms, laying the list out after each
//             step; scroll_gap_ms is the longest tick gap meanwhile
//   --follow  instead of measuring the start, follows a pasted address on a sample site
//             that answers each page after 5 s, until that user's load has ended
#include "ui/toolkit/notifylist.h"
#include "ui/toolkit/localpath.h"
#include "ui/toolkit/qmltypes.h"
#include "core/load/output_folder.h"
#include "ui/items/qmltypes.h"
#include "ui/qml/mainview.h"
#include "ui/viewhost/dialog.h"
#include "testing/sample-site/sample_site.h"
#include "ui/viewmodel/mainviewmodel.h"
#include "ui/viewmodel/outputpath.h"
#include "ui/viewmodel/photolistmodel.h"
#include "ui/viewmodel/qmltypes.h"
#include "ui/viewmodel/userviewmodel.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWidget>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using brevane::viewmodel::MainViewModel;
using brevane::viewmodel::UserViewModel;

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
    int thumbnails = 0;   // photos that have a thumbnail id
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
            result.thumbnails += photos->hasThumbnailAt(j);
        result.replayed = result.replayed && user->state() != UserViewModel::InitState;
        result.settled =
            result.settled && (user->state() == UserViewModel::DoneState || user->state() == UserViewModel::ErrorState);
    }
    return result;
}

// The longest time between two ticks of a 10 ms timer: how long the GUI thread was busy.
class TickGap {
public:
    TickGap()
    {
        m_timer.setInterval(10);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            // GLIMMET_BENCH_GAPS=<ms> lists every gap longer than that, to find its cause.
            if (m_report > 0 && now - m_last > m_report * 1000000)
                std::fprintf(stderr, "gap of %.1f ms ending at %.1f ms\n", (now - m_last) / 1e6, now / 1e6);
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }
    void start()
    {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
        m_timer.start();
    }
    double elapsedMs() const { return m_clock.nsecsElapsed() / 1e6; }
    double longestMs() const { return std::max(m_longest, m_clock.nsecsElapsed() - m_last) / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    const int m_report = qEnvironmentVariableIntValue("GLIMMET_BENCH_GAPS");
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// What scrolls the main window's user list, once the window is up: the outermost
// flickable whose name starts with "user" (so an earlier layout, a list inside a
// flickable, is measured alike).
QQuickItem* userList()
{
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* quick = qobject_cast<QQuickWidget*>(widget); quick && quick->rootObject())
            for (auto* item : quick->rootObject()->findChildren<QQuickItem*>())
                if (item->inherits("QQuickFlickable") && item->objectName().startsWith(QLatin1String("user")))
                    return item;
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <home> <label> [--window] [--follow] [--scroll]\n", argv[0]);
        return 2;
    }
    bool window = false, follow = false, scroll = false;
    for (int i = 3; i < argc; ++i) {
        window = window || std::strcmp(argv[i], "--window") == 0;
        follow = follow || std::strcmp(argv[i], "--follow") == 0;
        scroll = scroll || std::strcmp(argv[i], "--scroll") == 0;
    }
    scroll = scroll && window;
    // The output folder follows the home; both must be set before Qt reads them.
    const QByteArray home = argv[1];
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    qputenv("XDG_DATA_HOME", home + "/.local/share");
    qputenv("QT_QPA_PLATFORM", "offscreen");

    // Each page of the followed user comes 5 s late.
    std::unique_ptr<sample_site::SampleSite> site;
    const std::string slowUser = "slowpoke";
    if (follow) {
        sample_site::Options options;
        options.users = {{slowUser, 30}};
        site = std::make_unique<sample_site::SampleSite>(options);
        site->start();
        sample_site::Fault late;
        late.headerDelayMs = 5000;
        site->setFault(site->listPath(slowUser), late);
        qputenv("GLIMMET_VIEWER_BASE", QByteArray::fromStdString(site->base()));
        qputenv("GLIMMET_SITE_BASE", QByteArray::fromStdString(site->base()));
    }
    // A refused port: updates end at once and nothing leaves the machine.
    if (qEnvironmentVariableIsEmpty("GLIMMET_VIEWER_BASE"))
        qputenv("GLIMMET_VIEWER_BASE", "http://127.0.0.1:9");
    if (qEnvironmentVariableIsEmpty("GLIMMET_SITE_BASE"))
        qputenv("GLIMMET_SITE_BASE", "http://127.0.0.1:9");

    QApplication application(argc, argv);
    const QString expected = QDir(QString::fromLocal8Bit(home)).absoluteFilePath(QStringLiteral("Pictures/Glimmet"));
    if (brevane::viewmodel::outputFolderPath() != expected) {
        std::fprintf(stderr, "output folder is %s, not %s\n", qPrintable(brevane::viewmodel::outputFolderPath()),
                     qPrintable(expected));
        return 1;
    }
    if (window) {
        brevane::toolkit::registerQmlTypes();
        brevane::items::registerQmlTypes();
        brevane::viewhost::Dialog::registerQmlTypes();
        brevane::viewmodel::registerQmlTypes();
        QQuickStyle::setStyle(QStringLiteral("Fusion"));
    }
    const long baseHwm = statusKiB("VmHWM");

    TickGap gap;
    QElapsedTimer clock;
    clock.start();
    gap.start();
    // Opened as the window opens it: the lock, then the view model.
    auto outputFolder = std::make_shared<brevane::load::OutputFolder>(brevane::toolkit::toPath(expected));
    if (outputFolder->open("benchmark", true) != brevane::load::OutputFolder::Opened::Ready) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(expected));
        return 1;
    }
    auto model = std::make_unique<MainViewModel>(outputFolder);
    std::unique_ptr<brevane::viewhost::Dialog> dialog;
    double windowMs = 0;
    if (window) {
        dialog = std::make_unique<brevane::viewhost::Dialog>();
        if (!dialog->showDialog(brevane::qml::documentUrl(), model.get(), brevane::viewhost::Dialog::MainWindow)) {
            std::fprintf(stderr, "the main window did not open\n");
            return 1;
        }
        // Building the window is one step whatever the store holds; the gap counts from here.
        windowMs = clock.nsecsElapsed() / 1e6;
        gap.start();
    }
    double doneMs = -1, replayedMs = -1, settledMs = -1, followGapMs = -1;
    long doneHwm = -1;
    bool followed = false;
    Progress last;
    QObject::connect(model.get(), &MainViewModel::stateChanged, [&](MainViewModel::State state) {
        if (state == MainViewModel::DoneState && doneMs < 0) {
            doneMs = clock.nsecsElapsed() / 1e6;
            doneHwm = statusKiB("VmHWM");
        }
    });
    double scrollGapMs = -1, scrollMs = -1;
    QTimer scrollStep;
    scrollStep.setInterval(16);
    QPointer<QQuickItem> list; // found once, as the scroll starts: a search would cost every step
    QObject::connect(&scrollStep, &QTimer::timeout, [&] {
        if (!list || list->property("atYEnd").toBool()) {
            scrollStep.stop();
            scrollGapMs = gap.longestMs();
            scrollMs = gap.elapsedMs();
            application.quit();
            return;
        }
        list->setProperty("contentY", list->property("contentY").toReal() + 100);
        // A list lays itself out now; a plain flickable has nothing to lay out.
        if (list->metaObject()->indexOfMethod("forceLayout()") >= 0)
            QMetaObject::invokeMethod(list, "forceLayout");
    });
    // The start ends when every update has ended; a window then gets a second more for
    // what its view still builds, and then the scroll, if asked for.
    double startGapMs = -1;
    long startPeak = -1;
    auto finish = [&] {
        settledMs = clock.nsecsElapsed() / 1e6;
        QTimer::singleShot(window ? 1000 : 0, &application, [&] {
            startGapMs = gap.longestMs();
            startPeak = statusKiB("VmHWM");
            if (!scroll) {
                application.quit();
                return;
            }
            list = userList();
            gap.start();
            scrollStep.start();
        });
    };
    // Checked between events, so each figure is late by at most one poll.
    QTimer poll;
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (doneMs < 0 || settledMs >= 0)
            return;
        if (follow && !followed) {
            followed = true;
            gap.start(); // only the follow counts
            const QString address = QString::fromStdString(site->base() + site->listPath(slowUser));
            model->setQuery(address);
            model->addUserAction()->trigger();
            model->setQuery(QString()); // as the view clears its field
            return;
        }
        last = progress(*model);
        const double now = clock.nsecsElapsed() / 1e6;
        if (last.replayed && replayedMs < 0)
            replayedMs = now;
        const bool named =
            !follow || (last.users == 1 && static_cast<const UserViewModel*>(model->userList()->at(0).data())->name() ==
                                               QString::fromStdString(slowUser));
        if (last.settled && named)
            finish();
    });
    poll.start();
    QTimer::singleShot(600000, &application, [&] { application.quit(); });
    application.exec();
    followGapMs = startGapMs >= 0 ? startGapMs : gap.longestMs();

    // The start's peak is taken before the scroll, which fills the decoded-picture cache.
    const long endPeak = statusKiB("VmHWM");
    const long peak = startPeak >= 0 ? startPeak : endPeak;
    last = progress(*model, true);
    std::printf("%s users=%d photos=%d thumbnails=%d done_ms=%.1f replayed_ms=%.1f settled_ms=%.1f "
                "base_kib=%ld done_peak_kib=%ld peak_kib=%ld rss_kib=%ld window_ms=%.1f gap_ms=%.1f scroll_ms=%.1f "
                "scroll_gap_ms=%.1f scroll_peak_kib=%ld\n",
                argv[2], last.users, last.photos, last.thumbnails, doneMs, replayedMs, settledMs, baseHwm, doneHwm,
                peak, statusKiB("VmRSS"), windowMs, followGapMs, scrollMs, scrollGapMs, scroll ? endPeak : -1L);
    dialog.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    model.reset();
    return settledMs < 0 ? 1 : 0;
}
