/*
 * Runs follow and update loads and reports their progress from the main thread. Each started load
 * gets a Load record at a fixed index in loads_. Its callbacks run on load and I/O threads and
 * only queue Events, tagged with that index, into the mutex-guarded Shared queue. pump takes the
 * queue, updates the counters, and matches each picture report with the photo that asked for it.
 * awaitWalks waits until every load's walk has reported its status and forwards a stop request
 * once. finish then waits until no picture is outstanding, or every load has settled, or a stop's
 * grace time has passed. exitCode is derived from the records.
 */
#include "cli/sync/sync_session.h"

#include "core/store/folder_handle.h"
#include "core/load/load_status.h"
#include "core/load/load_user.h"
#include "core/store/local_files.h"
#include "core/common/utf8.h"
#include "core/store/user.h"
#include "core/http/controller.h"
#include "cli/sync/exit_code.h"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

namespace brevane::sync {

using namespace std::chrono_literals;

// Once finish sees a stop, it waits at most this long for downloads before leaving.
constexpr auto kStopGrace = 500ms;
// A signal handler can only set the stop flag, not wake a waiting thread: the flag is
// looked at this often while events are awaited.
constexpr auto kStopCheck = 100ms;

namespace {

// One queued callback call. load is the index of its Load in loads_, and each kind fills only its
// own fields.
struct Event {
    enum Kind { Start, Page, Photo, Picture, Finish, FetchFailed, Settled };
    Event(Kind kind, std::size_t load) : kind(kind), load(load) {}

    Kind kind;
    std::size_t load;
    std::string name;                          // Start: the user's name
    std::vector<std::string> missing;          // Start: stored photos whose picture is gone
    std::string id;                            // Photo
    load::PictureDone picture;                 // Picture
    int status = 0;                            // Finish
    std::optional<load::FetchFailure> failure; // FetchFailed
};

// For example, plural(1, "photo", "photos") gives "1 photo" and plural(3, …) gives "3 photos".
std::string plural(int count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// An unknown status still yields a message that carries its number.
std::string statusError(int status)
{
    switch (status) {
    case load::AddressFailed:
        return "the address could not be fetched";
    case load::UserNameMissing:
        return "the page at that address names no user";
    case load::UserNameInvalid:
        return "not a valid user name";
    case load::FolderUnwritable:
        return "the user's folder could not be created";
    case load::ListPageFailed:
        return "the user's list page could not be read";
    case load::LoadIncomplete:
        return "some pages could not be read; the next update tries again";
    default:
        return "the load failed (status " + std::to_string(status) + ")";
    }
}

} // namespace

// Held through shared_ptr by the session and by every callback, so the queue stays alive while a
// load still holds its callbacks.
struct SyncSession::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<Event> events;

    // Notifies after the lock is released, so the woken main thread does not block on it at once.
    void push(Event event)
    {
        {
            std::lock_guard lock(mutex);
            events.push_back(std::move(event));
        }
        wake.notify_one();
    }
};

// Main-thread bookkeeping for one load. status stays below zero until the Finish event arrives,
// and awaitWalks and showStatus treat that as still walking.
struct SyncSession::Load {
    std::string label; // the query until the user's name is known
    bool isUpdate = false;
    bool started = false;
    int pages = 0;
    int added = 0;
    int status = -1; // until onFinish
    bool failed = false;
    bool summarized = false;
    bool settled = false;                 // the load's walk and every download of it are over
    std::vector<std::string> pending;     // pictures asked for and not reported yet
    std::vector<load::PictureDone> early; // reported before their photo was
    int total = 0;
    int done = 0;
    int downloadsFailed = 0;
    bool incomplete = false;                // a page of the walk did not arrive
    std::shared_ptr<Controller> controller; // until the walk has ended
};

namespace {

// Queues Settled once the load has dropped its callbacks, which it does when its walk
// and its last download are over: every event of the load is queued by then.
struct SettleToken {
    // There is one token per load, shared by the copies of its onStart callback. Its destructor
    // runs when the last copy goes.
    std::shared_ptr<SyncSession::Shared> shared;
    std::size_t index;
    ~SettleToken() { shared->push(Event(Event::Settled, index)); }
};

load::LoadUserCallback callbacksFor(const std::shared_ptr<SyncSession::Shared>& shared, std::size_t index)
{
    // Called on the load's thread and the I/O thread: they only queue; the main thread reports.
    load::LoadUserCallback callback;
    auto token = std::make_shared<SettleToken>(shared, index); // made in place: a copy would settle at once
    // The token is captured only here. When the load drops every copy of onStart, the token is
    // destroyed and Settled is queued.
    callback.onStart = [shared, index, token](std::shared_ptr<store::User> user) {
        Event event(Event::Start, index);
        event.name = user->name();
        // Taken before the load looks at them itself: these are downloaded again.
        store::FilePresenceCheck files;
        // Photos without a picture path are skipped. The ids found here reach expectPicture, so
        // their new downloads are counted and awaited.
        for (const auto& photo : user->photos()) {
            const std::filesystem::path picture = photo->pictureFile();
            if (!picture.empty() && !files.isPresent(picture.native()))
                event.missing.emplace_back(photo->id());
        }
        shared->push(std::move(event));
    };
    callback.onPhoto = [shared, index](const std::shared_ptr<store::Photo>& photo) {
        Event event(Event::Photo, index);
        event.id = photo->id();
        shared->push(std::move(event));
    };
    callback.onPicture = [shared, index](const load::PictureDone& picture) {
        Event event(Event::Picture, index);
        event.picture = picture;
        shared->push(std::move(event));
    };
    callback.onFinish = [shared, index](int status) {
        Event event(Event::Finish, index);
        event.status = status;
        shared->push(std::move(event));
    };
    callback.onFetchFailed = [shared, index](const load::FetchFailure& failure) {
        Event event(Event::FetchFailed, index);
        event.failure = failure;
        shared->push(std::move(event));
    };
    callback.onPage = [shared, index](const std::string&) { shared->push(Event(Event::Page, index)); };
    return callback;
}

} // namespace

// stopRequest may be null, and stopped() then never reports a stop.
SyncSession::SyncSession(std::shared_ptr<store::FolderHandle> folder, Reporter& reporter,
                         const std::atomic<bool>* stopRequest)
    : folder_(std::move(folder)), reporter_(reporter), stopRequest_(stopRequest), shared_(std::make_shared<Shared>())
{
}

SyncSession::~SyncSession() = default;

bool SyncSession::stopped() const
{
    return stopRequest_ && *stopRequest_;
}

// Waits for this walk before returning, so several follows walk one after another while their
// downloads may overlap. update does not wait, so updates walk side by side.
void SyncSession::follow(const std::string& query)
{
    start(query, false, nullptr, query);
    awaitWalks();
}

void SyncSession::update(const std::shared_ptr<store::User>& user)
{
    // A null user starts nothing.
    if (user)
        start(user->name(), true, user, user->name());
}

void SyncSession::start(const std::string& label, bool isUpdate, const std::shared_ptr<store::User>& user,
                        const std::string& query)
{
    // Once a stop is requested, no new load is started and no record is added.
    if (stopped())
        return;
    // The index is baked into the callbacks, and loads_ only grows, so the index stays valid. The
    // records are held by unique_ptr, so their addresses survive growth of loads_.
    const std::size_t index = loads_.size();
    auto load = std::make_unique<Load>();
    load->label = label;
    load->isUpdate = isUpdate;
    loads_.push_back(std::move(load));
    reporter_.event(label, isUpdate ? "updating" : "following");

    // Only the load keeps the callbacks: Settled comes when it lets them go.
    loads_[index]->controller = user ? load::updateUser(folder_, user, callbacksFor(shared_, index))
                                     : load::loadUser(folder_, query, callbacksFor(shared_, index));
}

void SyncSession::awaitWalks()
{
    // A load is walking until its Finish event has set a status of zero or more.
    const auto walking = [this] {
        return std::any_of(loads_.begin(), loads_.end(), [](const auto& load) { return load->status < 0; });
    };
    while (walking()) {
        // Before the stop is forwarded, the wait is cut at kStopCheck so the flag set by the
        // signal handler is seen. Afterwards only an event can end the wait.
        pump(stopSent_ ? std::chrono::milliseconds::max() : kStopCheck);
        if (!stopSent_ && stopped()) {
            // Each controller is told to stop once; the Finish events that follow end the loop.
            for (const auto& load : loads_) {
                if (load->controller)
                    load->controller->stop();
            }
            stopSent_ = true;
        }
    }
    // The controllers are released as soon as the walks are over; downloads report through the
    // callbacks, not through them.
    for (const auto& load : loads_)
        load->controller.reset();
}

// Call after the last follow or update, because it waits for every load started so far.
void SyncSession::finish()
{
    awaitWalks();
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> stopAt;
    for (;;) {
        bool done = true;
        bool settled = true;
        for (const auto& load : loads_) {
            // done needs every walk finished and no picture outstanding. settled needs every load
            // to have dropped its callbacks.
            done = done && load->status >= 0 && load->pending.empty();
            settled = settled && load->settled;
        }
        if (done)
            break;
        // Once every load has settled, no further report can come, so each outstanding picture is
        // counted as failed and each load is summarized.
        if (settled) {
            // Every download has reported: a picture still missing did not come.
            for (auto& load : loads_) {
                for (const auto& id : load->pending) {
                    ++load->downloadsFailed;
                    reporter_.error(load->label, "picture " + id + " could not be downloaded");
                }
                load->pending.clear();
                summarize(*load);
            }
            break;
        }
        std::chrono::milliseconds wait = kStopCheck;
        // The first pass that sees the stop starts the grace clock. The wait is rounded up to the
        // time left, so 180.3 ms left waits 181 ms, and the loop leaves after 500 ms.
        if (stopped()) {
            // A stop waits a moment for pictures nearly done, not for a slow site.
            const auto now = Clock::now();
            if (!stopAt)
                stopAt = now;
            if (now - *stopAt >= kStopGrace)
                break;
            wait = std::chrono::ceil<std::chrono::milliseconds>(*stopAt + kStopGrace - now);
        }
        pump(wait);
    }
    reporter_.done();
}

// Sleeps until an event arrives or the wait ends; milliseconds::max() means no time limit. It then
// handles the events, summarizes loads that are finished with nothing pending, and redraws the
// status line.
void SyncSession::pump(std::chrono::milliseconds wait)
{
    {
        std::unique_lock lock(shared_->mutex);
        const auto ready = [this] { return !shared_->events.empty(); };
        if (wait == std::chrono::milliseconds::max())
            shared_->wake.wait(lock, ready);
        else
            shared_->wake.wait_for(lock, wait, ready);
    }
    handleEvents();
    for (auto& load : loads_) {
        if (load->status >= 0 && load->pending.empty())
            summarize(*load);
    }
    showStatus();
}

void SyncSession::handleEvents()
{
    std::vector<Event> events;
    {
        std::lock_guard lock(shared_->mutex);
        // Takes the whole queue under one short lock, so reporting never holds up the loading
        // threads.
        events.swap(shared_->events);
    }
    for (auto& event : events) {
        Load& load = *loads_[event.load];
        switch (event.kind) {
        case Event::Start:
            load.started = true;
            // The label switches from the query to the user's name. For example, a followed page
            // address is reported as "user anna", and later lines use "anna".
            if (event.name != load.label) {
                reporter_.event(load.label, "user " + event.name);
                load.label = event.name;
            }
            if (!event.missing.empty()) {
                reporter_.event(load.label, plural(static_cast<int>(event.missing.size()), "picture", "pictures") +
                                                " missing, downloading again");
                for (auto& id : event.missing)
                    expectPicture(load, std::move(id));
            }
            break;
        case Event::Page:
            ++load.pages;
            reporter_.event(load.label, "list page " + std::to_string(load.pages) + " read");
            break;
        case Event::Photo:
            ++load.added;
            reporter_.event(load.label, "new photo " + event.id);
            expectPicture(load, std::move(event.id));
            break;
        case Event::Picture:
            pictureDone(load, event.picture);
            break;
        case Event::Settled:
            load.settled = true;
            break;
        case Event::FetchFailed: {
            // Pictures are told by their own event. Every reason reaches the error stream,
            // --quiet or not: a run that cron mails must say what it could not keep.
            const load::FetchFailure& failure = *event.failure;
            // Picture failures arrive as Picture events with ok false, so they are reported in
            // pictureDone, not here.
            if (failure.kind == load::FetchFailure::Picture)
                break;
            // A reason that starts with kSkipped is shown as it is; any other reason follows
            // "could not be read:".
            if (failure.reason.rfind(load::kSkipped, 0) == 0)
                reporter_.error(load.label, failure.what() + " " + failure.reason);
            else
                reporter_.error(load.label, failure.what() + " could not be read: " + failure.reason);
            break;
        }
        case Event::Finish:
            load.status = event.status;
            // LoadOk, LoadStopped and NothingNew only record the status. LoadIncomplete reports an
            // error, but the load is not marked failed, so it leads to exit 4. Any other status
            // marks the load failed, which gives exit 3 and no summary.
            if (event.status == load::LoadOk || event.status == load::LoadStopped)
                break;
            if (event.status == load::LoadIncomplete) {
                // What was found is kept; the rest is fetched by the next update.
                load.incomplete = true;
                reporter_.error(load.label, statusError(event.status));
                break;
            }
            if (event.status == load::NothingNew)
                break;
            load.failed = true;
            reporter_.error(load.label, statusError(event.status));
            break;
        }
    }
}

void SyncSession::expectPicture(Load& load, std::string id)
{
    // total feeds the per-user summary and downloadsTotal_ feeds the status line, so both count a
    // picture when it is first expected.
    ++load.total;
    ++downloadsTotal_;
    // A fast download may report before the load has told of its photo.
    const auto early = std::find_if(load.early.begin(), load.early.end(),
                                    [&](const load::PictureDone& picture) { return picture.photoId == id; });
    load.pending.push_back(std::move(id));
    // The matched early report is removed before pictureDone runs, so that call finds the id just
    // added to pending.
    if (early != load.early.end()) {
        const load::PictureDone picture = *early;
        load.early.erase(early);
        pictureDone(load, picture);
    }
}

void SyncSession::pictureDone(Load& load, const load::PictureDone& picture)
{
    const auto found = std::find(load.pending.begin(), load.pending.end(), picture.photoId);
    // A report for a photo not yet announced is kept in early until expectPicture sees that
    // photo's id.
    if (found == load.pending.end()) {
        load.early.push_back(picture);
        return;
    }
    load.pending.erase(found);
    // A failed picture leaves done unchanged and is counted in downloadsFailed, which leads to
    // exit 4.
    if (!picture.ok) {
        ++load.downloadsFailed;
        reporter_.error(load.label, "picture " + picture.photoId + " could not be downloaded: " + picture.reason);
        return;
    }
    ++load.done;
    ++downloadsDone_;
    reporter_.event(load.label, "picture " + picture.photoId + " downloaded (" + std::to_string(load.done) + " of " +
                                    std::to_string(load.total) + ")");
}

void SyncSession::summarize(Load& load)
{
    // Runs at most once per load, whether pump or finish calls it first.
    if (load.summarized)
        return;
    load.summarized = true;
    if (load.failed)
        return; // already reported as an error
    std::string text;
    if (load.status == load::LoadStopped)
        text = "stopped, ";
    // Every added photo also raises total, so a total of zero means no photo and no re-download.
    // Otherwise, two new photos plus one re-download with one failure reads "2 new photos, 1 of 3
    // pictures downloaded, 1 failed".
    if (load.total == 0) {
        text += load.status == load::LoadStopped ? "nothing new so far" : "nothing new";
    } else {
        text += plural(load.added, "new photo", "new photos") + ", " + std::to_string(load.done) + " of " +
                plural(load.total, "picture", "pictures") + " downloaded";
    }
    if (load.incomplete)
        text += ", incomplete";
    // Failures are reported twice: in the summary line, which --quiet hides, and on the error
    // stream, which always shows.
    if (load.downloadsFailed > 0) {
        text += ", " + std::to_string(load.downloadsFailed) + " failed";
        reporter_.summary(load.label, text);
        reporter_.error(load.label, plural(load.downloadsFailed, "picture", "pictures") +
                                        " could not be downloaded; the next update tries again");
        return;
    }
    reporter_.summary(load.label, text);
}

void SyncSession::showStatus()
{
    if (reporter_.mode() != ReportMode::Terminal)
        return;
    std::vector<const Load*> walking;
    for (const auto& load : loads_) {
        if (load->status < 0)
            walking.push_back(load.get());
    }
    std::string text;
    // One walking load reads like "anna: updating, 2 pages read, 5 new photos". Several loads are
    // totalled, as in "3 users updating, 4 new photos".
    if (walking.size() == 1) {
        const Load& load = *walking.front();
        text = load.label + ": " + (load.isUpdate ? "updating" : "following");
        if (load.pages > 0)
            text += ", " + plural(load.pages, "page", "pages") + " read";
        text += ", " + plural(load.added, "new photo", "new photos");
    } else if (!walking.empty()) {
        int added = 0;
        for (const Load* load : walking)
            added += load->added;
        text = plural(static_cast<int>(walking.size()), "user", "users") + " updating, " +
               plural(added, "new photo", "new photos");
    } else {
        text = "waiting for downloads";
    }
    // The picture count covers every load of the run, for example "; pictures 3 of 7".
    if (downloadsTotal_ > 0)
        text += "; pictures " + std::to_string(downloadsDone_) + " of " + std::to_string(downloadsTotal_);
    reporter_.status(text);
}

// True once any load has reported its start; commands.cpp writes the store only then.
bool SyncSession::anyUserStarted() const
{
    for (const auto& load : loads_) {
        if (load->started)
            return true;
    }
    return false;
}

int SyncSession::usersFailed() const
{
    int count = 0;
    for (const auto& load : loads_)
        count += load->failed ? 1 : 0;
    return count;
}

int SyncSession::downloadsFailed() const
{
    int count = 0;
    for (const auto& load : loads_)
        count += load->downloadsFailed;
    return count;
}

int SyncSession::exitCode() const
{
    // A failed user (3) outranks failed pictures or incomplete walks (4), which matches
    // worseExitCode's rule that the lower code wins.
    if (usersFailed() > 0)
        return ExitUserFailed;
    bool incomplete = false;
    for (const auto& load : loads_)
        incomplete = incomplete || load->incomplete;
    if (downloadsFailed() > 0 || incomplete)
        return ExitDownloadsFailed;
    return ExitOk;
}

} // namespace brevane::sync
