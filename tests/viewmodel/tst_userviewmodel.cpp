/*
 * Drives UserViewModel through whole loads against the sample site started in main, and through
 * stored-user replays fed by hand with ManualHandle. init gives each test a fresh temporary
 * folder, folder handle and image provider, and cleanup requires drainLoads to succeed before
 * clearing the site's faults. This keeps one test's loads from running into the next. The tests
 * watch the state, error and name signals, the enabled flags of the update, stop and remove
 * actions, and the photo list through photoIds and newMarks. The last test checks PhotoBatch, the
 * hand-over between a loading thread and its taker, on its own.
 */
#include "listing.h"
#include "site_fixture.h"

#include "ui/toolkit/localpath.h"
#include "ui/toolkit/imageprovider.h"
#include "core/store/folder_handle.h"
#include "core/load/load_status.h"
#include "core/store/photo.h"
#include "core/store/user.h"
#include "core/load/user_handle.h"
#include "ui/viewmodel/loadevents.h"
#include "ui/viewmodel/photoviewmodel.h"
#include "ui/viewmodel/userviewmodel.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

using namespace brevane::viewmodel;
namespace store = brevane::store;
namespace load = brevane::load;

namespace {

// A stored user whose replay the test drives by hand.
class ManualHandle : public load::UserHandle {
public:
    // load only keeps the callback, so nothing happens until the test calls its members, on
    // whichever thread and in whichever order it picks.
    void load(load::LoadUserCallback callback) override { this->callback = std::move(callback); }
    load::LoadUserCallback callback;
};

// The photo has only an id: no thumbnail bytes and no files. The ordering tests need nothing more.
std::shared_ptr<store::Photo> storedPhoto(const std::string& id)
{
    brevane::site::PhotoDesc desc;
    desc.id = id;
    return std::make_shared<store::Photo>(std::make_shared<store::Photo::Impl>(desc, nullptr, "", ""));
}

std::shared_ptr<store::User> storedUser(const std::string& name)
{
    // The user's address is the site base followed by its list path, the same form a user on the
    // site has.
    return store::User::wrap(std::make_shared<store::User::Impl>(name, site().base() + site().listPath(name)));
}

// Counts the load finishes that reach a view model, before it queues them for delivery.
class FinishCounter : public QObject {
public:
    // The filter is installed at construction, so it sees each event sent to the target before the
    // target handles it.
    explicit FinishCounter(QObject* target) { target->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // LoadUserFinishEvent::is adds one for each finish event; returning false lets the event
        // go on to the view model.
        count += LoadUserFinishEvent::is(event);
        return false;
    }
};

// Every caller expects remove to be enabled, whatever the state.
void checkActions(const UserViewModel& vm, bool update, bool stop)
{
    QCOMPARE(vm.updateAction()->isEnabled(), update);
    QCOMPARE(vm.stopAction()->isEnabled(), stop);
    QVERIFY(vm.removeAction()->isEnabled());
}

} // namespace

class TestUserViewModel : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void followUpdateAndNothingNew();
    void failuresGiveErrorState_data();
    void failuresGiveErrorState();
    void stopIsImmediate();
    void lateFinishOfStoppedLoadDoesNotEndTheNextOne();
    void updateWithoutRecordLoadsTheQueryAgain();
    void replayThenRefresh();
    void gridIsNewestFirstWhateverTheDeliveryOrder();
    void photosWaitingAtStopStayNew();
    void failedReplayGivesErrorState();
    void metaObjectOrder();
    void photoBatchHandsOverEveryPhotoInOrder();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::shared_ptr<store::FolderHandle> folder_;
    std::shared_ptr<brevane::toolkit::ImageProvider> photos_;
};

void TestUserViewModel::initTestCase()
{
    // initTestCase runs once, so photos added later by followUpdateAndNothingNew stay for the
    // following tests; those tests compare against site().photoIds rather than fixed counts.
    site().addUser("ulla", 3);
    site().addUser("vera", 2);
}

void TestUserViewModel::init()
{
    // A fresh folder for each test keeps users stored by one test from being replayed in another.
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    folder_ = store::createFolderHandle(brevane::toolkit::toPath(dir_->path()));
    photos_ = std::make_shared<brevane::toolkit::ImageProvider>();
    site().clearFaults();
}

void TestUserViewModel::cleanup()
{
    QVERIFY(drainLoads());
    site().clearFaults();
}

void TestUserViewModel::followUpdateAndNothingNew()
{
    // A view model built from a name starts loading at once: it is in LoadState, with update
    // disabled and stop enabled.
    auto vm = std::make_unique<UserViewModel>(QStringLiteral("ulla"), folder_, photos_);
    // The tester checks every row insertion the load makes for model consistency.
    QAbstractItemModelTester tester(qobject_cast<QAbstractItemModel*>(vm->photoListModel()),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy states(vm.get(), &UserViewModel::stateChanged);
    QSignalSpy names(vm.get(), &UserViewModel::nameChanged);
    QCOMPARE(vm->name(), QStringLiteral("ulla"));
    QCOMPARE(vm->state(), UserViewModel::LoadState);
    checkActions(*vm, false, true);

    QTRY_COMPARE_WITH_TIMEOUT(vm->state(), UserViewModel::DoneState, 20000);
    // Exactly one state change, from Load to Done, and one name signal carrying the same name.
    QCOMPARE(states.size(), 1);
    QCOMPARE(names.size(), 1);
    QCOMPARE(names.first().first().toString(), QStringLiteral("ulla"));
    QCOMPARE(vm->error(), UserViewModel::NoError);
    checkActions(*vm, true, false);
    const auto first = site().photoIds("ulla");
    QCOMPARE(photoIds(*vm), first);
    // On the first load, all three photos are marked new.
    QCOMPARE(newMarks(*vm), std::vector<bool>(3, true));

    // New photos of the next update go above everything, in the site's order.
    site().addPhotos("ulla", 2);
    vm->updateAction()->trigger();
    QCOMPARE(vm->state(), UserViewModel::LoadState);
    checkActions(*vm, false, true);
    QTRY_COMPARE_WITH_TIMEOUT(vm->state(), UserViewModel::DoneState, 20000);
    QCOMPARE(photoIds(*vm), site().photoIds("ulla"));
    // Three earlier photos plus the two added give five, and the new two come first.
    QCOMPARE(vm->photoList()->count(), 5);

    // Nothing new is a success that adds nothing.
    vm->update();
    QTRY_COMPARE_WITH_TIMEOUT(vm->state(), UserViewModel::DoneState, 20000);
    QCOMPARE(vm->photoList()->count(), 5);
    QCOMPARE(vm->error(), UserViewModel::NoError);
}

void TestUserViewModel::failuresGiveErrorState_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("line");   // the short line under the name
    QTest::addColumn<QString>("detail"); // in the tooltip; empty: none known
    // Every row ends in ErrorState with ParseError. The rows differ only in the short text and in
    // the substring expected in the detail.
    QTest::newRow("unsafe name") << QStringLiteral("../etc") << "This user name cannot be used as a folder name"
                                 << QString();
    QTest::newRow("no such user") << QStringLiteral("nobody_here") << "The site has no user of this name"
                                  << "status 404";
    QTest::newRow("site error") << QStringLiteral("broken") << "The site answered with an error"
                                << "status 500";
    QTest::newRow("address that fails") << siteAddress("/gone/") << "The site has no page at this address"
                                        << "status 404";
    QTest::newRow("address cut short") << siteAddress("/cut/") << "The site's answer was cut short"
                                       << "cut short";
    QTest::newRow("page without a name") << siteAddress("/plain/") << "No user was found at this address" << QString();
    QTest::newRow("folder unwritable") << QStringLiteral("blocked") << "The user's folder could not be made"
                                       << QString();
}

void TestUserViewModel::failuresGiveErrorState()
{
    QFETCH(QString, query);
    QFETCH(QString, line);
    QFETCH(QString, detail);
    sample_site::Fault gone;
    gone.status = 404;
    // The faults and pages are set again for each row; /cut/ serves a page that names a user, but
    // the connection closes early.
    site().setFault("/gone/", gone);
    sample_site::Fault broken;
    broken.status = 500;
    site().setFault(site().listPath("broken"), broken);
    sample_site::Fault cut;
    cut.closeEarly = true;
    site().setFault("/cut/", cut);
    site().serve("/cut/", "text/html", "<html><body><a class=\"username\" href=\"/n/ulla/\">ulla</a></body></html>");
    site().serve("/plain/", "text/html", "<html><body>no user here</body></html>");
    // An ordinary file named blocked sits in the folder, so a folder of that name cannot be made
    // for the user.
    QFile blocker(dir_->filePath(QStringLiteral("blocked")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    UserViewModel vm(query, folder_, photos_);
    QSignalSpy errors(&vm, &UserViewModel::errorChanged);
    QTRY_COMPARE_WITH_TIMEOUT(vm.state(), UserViewModel::ErrorState, 20000);
    QCOMPARE(vm.error(), UserViewModel::ParseError);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(vm.errorText(), line);
    if (detail.isEmpty())
        QCOMPARE(vm.errorDetail(), QString());
    else
        QVERIFY2(vm.errorDetail().contains(detail), qPrintable(vm.errorDetail()));
    QCOMPARE(vm.name(), query);
    // In the error state, update and stop are both disabled while remove stays enabled.
    checkActions(vm, false, false);
    QCOMPARE(vm.photoList()->count(), 0);

    // Neither command works in the error state.
    vm.update();
    vm.stop();
    // The slots are ignored as well, not just the actions.
    QCOMPARE(vm.state(), UserViewModel::ErrorState);
}

void TestUserViewModel::stopIsImmediate()
{
    sample_site::Fault slow;
    // Delaying the list page's headers lets Stop come while the load is still waiting.
    slow.headerDelayMs = 700;
    site().setFault(site().listPath("ulla"), slow);
    UserViewModel vm(QStringLiteral("ulla"), folder_, photos_);
    QSignalSpy states(&vm, &UserViewModel::stateChanged);

    vm.stopAction()->trigger();
    // Stop takes effect at once: the state is DoneState without waiting for the load to end.
    QCOMPARE(vm.state(), UserViewModel::DoneState);
    checkActions(vm, true, false);
    // The stopped load finishes while it drains, yet the only state change stays the one Stop
    // made.
    QVERIFY(drainLoads());
    // The stopped load's own finish changed nothing.
    QCOMPARE(states.size(), 1);
    QCOMPARE(vm.state(), UserViewModel::DoneState);
    QCOMPARE(vm.error(), UserViewModel::NoError);
    // The row says it may lack photos until an update runs to its end.
    QVERIFY(vm.incomplete());
    site().clearFaults();
    vm.update();
    QVERIFY(vm.incomplete());
    QTRY_COMPARE_WITH_TIMEOUT(vm.state(), UserViewModel::DoneState, 20000);
    QVERIFY(!vm.incomplete());
    QCOMPARE(photoIds(vm), site().photoIds("ulla"));
}

void TestUserViewModel::lateFinishOfStoppedLoadDoesNotEndTheNextOne()
{
    const std::string list = site().listPath("vera");
    sample_site::Fault slow;
    slow.headerDelayMs = 600;
    site().setFault(list, slow);
    UserViewModel vm(QStringLiteral("vera"), folder_, photos_);
    FinishCounter finishes(&vm);
    auto listRequested = [&] {
        for (const auto& request : site().requests())
            if (request.target == list)
                return true;
        return false;
    };
    // Waiting for the request proves the first load is in flight before it is stopped.
    QTRY_VERIFY_WITH_TIMEOUT(listRequested(), 10000);
    // The second load's page comes well after the first's.
    slow.headerDelayMs = 2500;
    site().setFault(list, slow);

    vm.stop();
    vm.update();
    QCOMPARE(vm.state(), UserViewModel::LoadState);
    std::size_t photosWhenDone = 0;
    int doneCount = 0;
    connect(&vm, &UserViewModel::stateChanged, this, [&](UserViewModel::State state) {
        // Only the first DoneState records the photo count, so a finish that came too early would
        // show fewer photos than the site has.
        if (state == UserViewModel::DoneState && doneCount++ == 0)
            photosWhenDone = photoIds(vm).size();
    });
    // The first load ends (stopped) while the second still waits for its page; had its
    // finish ended the second load, the row would be done before any photo came.
    QTRY_COMPARE_WITH_TIMEOUT(finishes.count, 1, 10000);
    // Stop still enabled after the stopped load's finish means the second load is still running.
    QVERIFY(vm.stopAction()->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(vm.state(), UserViewModel::DoneState, 20000);
    QCOMPARE(doneCount, 1);
    QCOMPARE(photosWhenDone, site().photoIds("vera").size());
    QCOMPARE(photoIds(vm), site().photoIds("vera"));
}

void TestUserViewModel::updateWithoutRecordLoadsTheQueryAgain()
{
    sample_site::Fault slow;
    slow.headerDelayMs = 600;
    slow.times = 1;
    site().setFault("/shared/", slow);
    site().serve("/shared/", "text/html", "<html><body><a class=\"username\" href=\"/n/ulla/\">ulla</a></body></html>");
    const QString query = siteAddress("/shared/");

    UserViewModel vm(query, folder_, photos_);
    // The address's page is delayed, so Stop comes before it names a user, and the name stays the
    // raw query.
    vm.stop(); // before the page behind the address has named the user
    QCOMPARE(vm.state(), UserViewModel::DoneState);
    QCOMPARE(vm.name(), query);

    // With no user record yet, update loads the query again; this time the page names ulla and her
    // photos load.
    vm.update();
    QCOMPARE(vm.state(), UserViewModel::LoadState);
    QTRY_COMPARE_WITH_TIMEOUT(vm.state(), UserViewModel::DoneState, 20000);
    QCOMPARE(vm.name(), QStringLiteral("ulla"));
    QCOMPARE(photoIds(vm), site().photoIds("ulla"));
}

void TestUserViewModel::replayThenRefresh()
{
    auto handle = std::make_shared<ManualHandle>();
    // A view model built from a handle starts in InitState with no name, and with both update and
    // stop disabled.
    UserViewModel vm(handle, folder_, photos_);
    QAbstractItemModelTester tester(qobject_cast<QAbstractItemModel*>(vm.photoListModel()),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy states(&vm, &UserViewModel::stateChanged);
    QCOMPARE(vm.state(), UserViewModel::InitState);
    QCOMPARE(vm.name(), QString());
    checkActions(vm, false, false);

    // The callback is copied into another thread, so its calls reach the view model as events;
    // QTRY waits for them to be delivered.
    std::thread replay([callback = handle->callback] {
        callback.onStart(storedUser("ulla"));
        callback.onPhoto(storedPhoto("200_1"));
        callback.onPhoto(storedPhoto("100_1"));
        callback.onFinish(load::LoadOk);
    });
    replay.join();
    QTRY_COMPARE(vm.state(), UserViewModel::LoadState);
    QCOMPARE(vm.name(), QStringLiteral("ulla"));
    // After the replay, a refresh from the site follows, and it reaches DoneState.
    QTRY_COMPARE_WITH_TIMEOUT(vm.state(), UserViewModel::DoneState, 20000);

    auto expected = site().photoIds("ulla");
    std::vector<bool> marks(expected.size(), true);
    expected.insert(expected.end(), {"200_1", "100_1"});
    marks.insert(marks.end(), {false, false});
    // The site's photos come first and are new; the replayed 200_1 and 100_1 follow and are not
    // new.
    QCOMPARE(photoIds(vm), expected);
    QCOMPARE(newMarks(vm), marks);
    // Only Load and then Done are emitted: the replay's own finish adds no state change.
    QCOMPARE(states.size(), 2);
    QCOMPARE(states.at(0).first().value<UserViewModel::State>(), UserViewModel::LoadState);
}

// The grid is newest first by id whatever order photos arrive in: a replay out of order, a
// stored photo newer than the site's, and a refresh whose photos go above older ones.
void TestUserViewModel::gridIsNewestFirstWhateverTheDeliveryOrder()
{
    auto handle = std::make_shared<ManualHandle>();
    UserViewModel vm(handle, folder_, photos_);
    QAbstractItemModelTester tester(qobject_cast<QAbstractItemModel*>(vm.photoListModel()),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    std::thread replay([callback = handle->callback] {
        callback.onStart(storedUser("ulla"));
        // Delivered as 100_1, 999999999_1, 200_1, they end up as 999999999_1, then the site's
        // photos, then 200_1 and 100_1.
        for (const char* id : {"100_1", "999999999_1", "200_1"})
            callback.onPhoto(storedPhoto(id));
        callback.onFinish(load::LoadOk);
    });
    replay.join();
    QTRY_COMPARE_WITH_TIMEOUT(vm.state(), UserViewModel::DoneState, 20000);
    std::vector<std::string> expected = {"999999999_1"};
    const auto fromSite = site().photoIds("ulla");
    expected.insert(expected.end(), fromSite.begin(), fromSite.end());
    expected.insert(expected.end(), {"200_1", "100_1"});
    QCOMPARE(photoIds(vm), expected);
    std::vector<bool> marks(expected.size(), false);
    // Only the site's photos, at positions 1 through fromSite.size(), are marked new.
    std::fill(marks.begin() + 1, marks.begin() + 1 + std::ptrdiff_t(fromSite.size()), true);
    QCOMPARE(newMarks(vm), marks);
}

// Photos a load fetched are new even when Stop comes while they still wait to be shown.
void TestUserViewModel::photosWaitingAtStopStayNew()
{
    sample_site::Fault slow;
    slow.headerDelayMs = 2000;
    site().setFault(site().listPath("vera"), slow);
    UserViewModel vm(QStringLiteral("vera"), folder_, photos_);
    auto batch = std::make_shared<PhotoBatch>(true);
    for (const char* id : {"200_1", "300_1"})
        batch->add(storedPhoto(id));
    // The batch is posted straight to the view model, and Stop comes before the event loop
    // delivers it; both photos still arrive marked new, with 300_1 above 200_1.
    QCoreApplication::postEvent(&vm, new LoadPhotosEvent(batch));
    vm.stop();
    QTRY_COMPARE(vm.photoList()->count(), 2);
    QCOMPARE(photoIds(vm), std::vector<std::string>({"300_1", "200_1"}));
    QCOMPARE(newMarks(vm), std::vector<bool>({true, true}));
}

void TestUserViewModel::failedReplayGivesErrorState()
{
    auto handle = std::make_shared<ManualHandle>();
    UserViewModel vm(handle, folder_, photos_);
    // Called on the test thread; a StoreUnreadable finish gives ErrorState with ParseError.
    handle->callback.onStart(storedUser("ulla"));
    handle->callback.onFinish(load::StoreUnreadable);
    QTRY_COMPARE(vm.state(), UserViewModel::ErrorState);
    QCOMPARE(vm.error(), UserViewModel::ParseError);
    checkActions(vm, false, false);
}

void TestUserViewModel::metaObjectOrder()
{
    const QMetaObject& meta = UserViewModel::staticMetaObject;
    QStringList properties;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        properties << QString::fromLatin1(meta.property(i).name());
    // The property order must match the declaration order in UserViewModel.
    QCOMPARE(properties, QStringList({"name", "photoListModel", "state", "error", "updateAction", "stopAction",
                                      "removeAction", "errorText", "errorDetail", "incomplete", "skippedText"}));
    QStringList methods;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        methods << QString::fromLatin1(meta.method(i).name());
    // Signals are listed first, then the three slots.
    QCOMPARE(methods, QStringList({"nameChanged", "stateChanged", "errorChanged", "removeTriggered",
                                   "incompleteChanged", "skippedTextChanged", "update", "stop", "remove"}));
    // These checks pin the values that ErrorState and EmptyError have through the meta-object.
    QCOMPARE(meta.enumerator(meta.indexOfEnumerator("State")).keyToValue("ErrorState"), 3);
    QCOMPARE(meta.enumerator(meta.indexOfEnumerator("Error")).keyToValue("EmptyError"), 2);
}

// A load adds while the window takes: every photo arrives once, in order, and each take
// that finds photos was announced by an add that found the batch empty.
void TestUserViewModel::photoBatchHandsOverEveryPhotoInOrder()
{
    // Twenty thousand photos with no Impl; only the pointers are compared.
    constexpr int count = 20000;
    std::vector<std::shared_ptr<store::Photo>> photos;
    for (int i = 0; i < count; ++i)
        photos.push_back(std::make_shared<store::Photo>(nullptr));
    PhotoBatch batch;
    std::atomic<int> announced = 0;
    std::thread load([&] {
        for (const auto& photo : photos)
            announced += batch.add(photo);
    });
    std::vector<std::shared_ptr<store::Photo>> taken;
    int takes = 0;
    // The loop polls without waiting, so takes race the adds and many come back empty.
    while (int(taken.size()) < count) {
        auto some = batch.take();
        takes += !some.empty();
        taken.insert(taken.end(), some.begin(), some.end());
    }
    load.join();
    // Same pointers in the same order: no photo is lost, repeated or reordered.
    QVERIFY(taken == photos);
    QVERIFY(batch.take().empty());
    // Each take that found photos must have been preceded by an announcing add, so non-empty takes
    // cannot outnumber announcements.
    QVERIFY(takes <= announced);
}

int main(int argc, char** argv)
{
    isolateHome();
    // The sample site is started before the application, and before any test builds a view model
    // that loads from it.
    startSite();
    QGuiApplication app(argc, argv);
    TestUserViewModel test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_userviewmodel.moc"
