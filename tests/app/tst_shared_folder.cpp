// The window and the daily glimmet-sync run share the output folder. A window started while
// glimmet-sync holds it shows that it waits, and opens the folder as a normal start once the
// run lets go; any other holder, or a lock that fails, is refused as before; glimmet-sync
// still refuses a folder the window holds.
#include "app/window.h"
#include "core/load/output_folder.h"
#include "core/store/folder_lock.h"
#include "process_env.h"
#include "testing/sample-site/sample_site.h"
#include "ui/toolkit/guardedpost.h"
#include "ui/toolkit/localpath.h"
#include "ui/toolkit/notifylist.h"
#include "ui/viewmodel/mainviewmodel.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMessageBox>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

using brevane::viewmodel::MainViewModel;

sample_site::SampleSite& site()
{
    static auto* instance = [] {
        sample_site::Options options;
        options.users = {{"alice", 3}, {"bob", 2}};
        return new sample_site::SampleSite(options);
    }();
    return *instance;
}

// A process that holds the folder's lock under `holder`'s name until it is killed, as a run
// of glimmet-sync holds it for its whole run.
class LockHolder {
public:
    LockHolder(const QString& folder, const QString& holder)
    {
        process_.start(QStringLiteral(LOCK_HOLDER), {folder, holder});
        if (process_.waitForReadyRead(10000))
            locked_ = process_.readLine().trimmed() == "locked";
    }
    ~LockHolder() { release(); }
    bool locked() const { return locked_; }
    // Killed, as a run may end: the kernel lets the lock go.
    void release()
    {
        process_.kill();
        process_.waitForFinished(10000);
    }

private:
    QProcess process_;
    bool locked_ = false;
};

QQuickItem* named(QQuickItem* item, const QString& name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = named(child, name))
            return found;
    return nullptr;
}

// The shown document's item of that name.
QQuickItem* shown(const char* name)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<QMainWindow*>(widget);
        auto* quick = window && window->isVisible() ? window->findChild<QQuickWidget*>() : nullptr;
        if (quick && quick->rootObject())
            return named(quick->rootObject(), QString::fromLatin1(name));
    }
    return nullptr;
}

// Closes the shown window, as the person would.
bool closeShownWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<QMainWindow*>(widget); window && window->isVisible())
            return window->close();
    return false;
}

QString lockFileText(const QString& folder)
{
    QFile file(folder + QLatin1Char('/') + QLatin1String(brevane::store::FolderLock::fileName));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Answers the next message box with its text, and closes it.
QString closeNextMessageBox(const std::function<void()>& opening)
{
    QString text;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            box->close();
        }
    });
    watch.start(10);
    opening();
    return text;
}

} // namespace

class SharedFolderTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(home_.isValid());
        folder_ = home_.filePath(QStringLiteral("Glimmet"));
        // The store comes from glimmet-sync, as the daily run's would.
        const QProcessEnvironment env = siteEnvironment(home_.path(), home_.path(), site());
        QCOMPARE(followWithSync(env, QStringLiteral("alice"), folder_), 0);
        QCOMPARE(followWithSync(env, QStringLiteral("bob"), folder_), 0);
    }

    void windowWaitsForTheDailyRunThenStartsAsUsual()
    {
        LockHolder run(folder_, QStringLiteral("glimmet-sync"));
        QVERIFY(run.locked());
        auto folder = std::make_shared<brevane::load::OutputFolder>(brevane::toolkit::toPath(folder_));
        brevane::app::Window window(folder);
        int shownCode = -1;
        const QString told = closeNextMessageBox([&] { shownCode = window.show(); });
        QVERIFY2(shownCode == 0, qPrintable(told));
        MainViewModel* model = window.viewModel();

        // Shown at once, nothing read, and Follow refused with its reason while a name is typed.
        QCOMPARE(model->state(), MainViewModel::WaitingState);
        QQuickItem* panel = shown("waitingPanel");
        QVERIFY(panel);
        QTRY_VERIFY(panel->isVisible());
        QCOMPARE(shown("waitingText")->property("text").toString(), QStringLiteral("Updating in the background…"));
        QVERIFY(!shown("emptyHint")->isVisible());
        model->setQuery(QStringLiteral("carol"));
        QVERIFY(!shown("followButton")->isEnabled());
        model->addUser(); // as Enter in the field would
        QCOMPARE(model->userList()->count(), 0);
        QVERIFY(!folder->isOpen());
        QVERIFY(lockFileText(folder_).startsWith(QStringLiteral("glimmet-sync, process ")));

        run.release();
        QTRY_COMPARE_WITH_TIMEOUT(model->state(), MainViewModel::DoneState, 20000);
        QCOMPARE(model->userList()->count(), 2);
        QVERIFY(folder->isOpen());
        QVERIFY(lockFileText(folder_).startsWith(QStringLiteral("Kestro Glimmet window, process ")));
        QTRY_VERIFY(!panel->isVisible());
        QCOMPARE(model->query(), QStringLiteral("carol")); // kept, and now it can be followed
        QTRY_VERIFY(shown("followButton")->isEnabled());

        // The other way round glimmet-sync does not wait: the window may stay open for days.
        QProcess sync;
        sync.setProcessEnvironment(isolatedEnvironment(home_.path(), home_.path()));
        sync.start(QStringLiteral(GLIMMET_SYNC), {QStringLiteral("update"), QStringLiteral("--output"), folder_});
        QVERIFY(sync.waitForFinished(20000));
        QCOMPARE(sync.exitCode(), 6);
        const QString said = QString::fromUtf8(sync.readAllStandardError());
        QVERIFY2(said.contains(QStringLiteral("in use by Kestro Glimmet window")), qPrintable(said));
        QVERIFY(closeShownWindow());
    }

    // Another window (the single-instance case), anything else, and a lock that cannot be
    // taken at all end the start with a message, as before.
    void otherHoldersAreRefused_data()
    {
        QTest::addColumn<QString>("holder"); // empty: no holder, the lock file is a link
        QTest::addColumn<QString>("told");
        QTest::newRow("another window") << "Kestro Glimmet window"
                                        << "is in use by another program (Kestro Glimmet window, process";
        QTest::newRow("someone else") << "glimmet-sync-helper"
                                      << "is in use by another program (glimmet-sync-helper, process";
        QTest::newRow("lock fails") << ""
                                    << "cannot be used (";
    }

    void otherHoldersAreRefused()
    {
        QFETCH(QString, holder);
        QFETCH(QString, told);
        QTemporaryDir other;
        std::unique_ptr<LockHolder> held;
        if (holder.isEmpty()) {
            QVERIFY(QFile::link(other.filePath(QStringLiteral("elsewhere")),
                                other.filePath(QLatin1String(brevane::store::FolderLock::fileName))));
        } else {
            held = std::make_unique<LockHolder>(other.path(), holder);
            QVERIFY(held->locked());
        }
        auto folder = std::make_shared<brevane::load::OutputFolder>(brevane::toolkit::toPath(other.path()));
        brevane::app::Window window(folder);
        int ended = -1;
        const QString text = closeNextMessageBox([&] { ended = window.show(); });
        QCOMPARE(ended, 3);
        QVERIFY2(text.contains(told), qPrintable(text));
        QVERIFY(!window.viewModel());
    }

    // A window closed while it waits leaves nothing behind: when the run ends, the wait's
    // answer reaches nobody and the folder is free for the next start.
    void windowClosedWhileWaitingLeavesTheFolderFree()
    {
        LockHolder run(folder_, QStringLiteral("glimmet-sync"));
        QVERIFY(run.locked());
        {
            auto folder = std::make_shared<brevane::load::OutputFolder>(brevane::toolkit::toPath(folder_));
            brevane::app::Window window(folder);
            int shownCode = -1;
            const QString told = closeNextMessageBox([&] { shownCode = window.show(); });
            QVERIFY2(shownCode == 0, qPrintable(told));
            QCOMPARE(window.viewModel()->state(), MainViewModel::WaitingState);
            QVERIFY(closeShownWindow());
        }
        const auto dropped = brevane::toolkit::GuardedTarget::droppedPosts();
        run.release();
        QTRY_VERIFY_WITH_TIMEOUT(brevane::toolkit::GuardedTarget::droppedPosts() > dropped, 20000);
        brevane::store::FolderLock next(brevane::toolkit::toPath(folder_));
        QCOMPARE(next.tryLock("test"), brevane::store::FolderLock::Result::Acquired);
    }

    // The program itself, told to quit while it waits (a logout, or its window closed), ends
    // at once and normally.
    void programQuitsWhileWaiting()
    {
        LockHolder run(folder_, QStringLiteral("glimmet-sync"));
        QVERIFY(run.locked());
        QTemporaryDir home, tmp;
        QProcess program;
        program.setProcessEnvironment(isolatedEnvironment(home.path(), tmp.path()));
        program.start(QStringLiteral(GLIMMET_PROGRAM), {QStringLiteral("--output"), folder_});
        QVERIFY(program.waitForStarted());
        // Its settings are written just before the folder is opened.
        const QString settings = settingsFile(home.path());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(settings) || program.state() != QProcess::Running, 10000);
        QCOMPARE(program.state(), QProcess::Running);
        program.terminate();
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(lockFileText(folder_).startsWith(QStringLiteral("glimmet-sync, process ")));
    }

private:
    QTemporaryDir home_;
    QString folder_;
};

int main(int argc, char** argv)
{
    // A home of the test's own for the window's settings, and the sample site as the viewer,
    // before anything reads either.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    const QByteArray path = home.path().toUtf8();
    setenv("HOME", path.constData(), 1);
    setenv("XDG_CONFIG_HOME", (path + "/.config").constData(), 1);
    site().start();
    setenv("GLIMMET_VIEWER_BASE", site().base().c_str(), 1);
    setenv("GLIMMET_SITE_BASE", site().base().c_str(), 1);
    QApplication application(argc, argv);
    SharedFolderTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_shared_folder.moc"
