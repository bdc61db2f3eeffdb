/*
 * Shared helpers for load tests: a global environment starts one sample site and points the viewer
 * base variable at it, so loads reach that site. follow, followPasted and update start a load with
 * a LoadRecord's callbacks, give it the load's controller and block until it reports its finish.
 * Other helpers wait for folder work, count the site's requests by kind, reopen a folder's store
 * and serve hand-written user pages.
 */
#include "load_test_support.h"

#include <fstream>
#include <iterator>

#include "core/load/load_user.h"
#include "core/site/query.h"
#include "core/store/store_saver.h"
#include "core/store/users.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace loadtest {
namespace {

// Set once in the environment's SetUp and never deleted.
sample_site::SampleSite* theSite = nullptr;

class SiteEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        theSite = new sample_site::SampleSite(sample_site::Options{});
        theSite->start();
        ::setenv("GLIMMET_VIEWER_BASE", theSite->base().c_str(), 1);
    }
    // The site stays up: detached load threads may still talk to it at exit.
};

// Registered during static initialisation, before main runs the tests; googletest owns the
// environment object.
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new SiteEnvironment);

constexpr auto finishLimit = std::chrono::seconds(60);

// The controller is passed only after the load started, so a photo callback that wants to stop
// waits until then; a load not finished within 60 seconds throws.
std::shared_ptr<LoadRecord> waitFinished(const std::shared_ptr<LoadRecord>& record,
                                         std::shared_ptr<brevane::Controller> controller)
{
    auto done = record->finished.get_future();
    record->controller.set_value(std::move(controller));
    if (done.wait_for(finishLimit) != std::future_status::ready)
        throw std::runtime_error("the load did not finish");
    return record;
}

// staticPicture("u", 3, "l") gives "/s/u/3_l.jpg".
std::string staticPicture(const std::string& name, std::size_t index, const char* size)
{
    return "/s/" + name + "/" + std::to_string(index) + "_" + size + ".jpg";
}

// The canonical link appears only when the photo has an id, and the Large link only when it is
// marked large.
std::string photoPage(const std::string& name, std::size_t index, const StaticPhoto& photo)
{
    const std::string base = site().base();
    std::string page = "<html><head><title>A caption | @" + name + " | Viewer</title>\n";
    if (!photo.id.empty())
        page += "<link rel=\"canonical\" href=\"" + base + "/p/" + photo.id + "\">\n";
    page += "<meta property=\"og:url\" content=\"" + base + staticPhotoPath(name, index) + "\">\n</head><body>\n";
    page += "<a class=\"username\" href=\"/n/" + name + "/\">" + name + "</a>\n";
    page += "<span class=\"filter\">Normal</span>\n";
    page += "<a href=\"" + base + staticPicture(name, index, "o") + "\">Orig</a>\n";
    page += "<a href=\"" + base + staticPicture(name, index, "t") + "\">Thumb</a>\n";
    page += "<a href=\"" + base + staticPicture(name, index, "m") + "\">Mid</a>\n";
    if (photo.large)
        page += "<a href=\"" + base + staticPicture(name, index, "l") + "\">Large</a>\n";
    return page + "</body></html>\n";
}

} // namespace

// Valid only after the environment's SetUp has run.
sample_site::SampleSite& site()
{
    return *theSite;
}

// Each callback holds the record, so it outlives this call as long as the load keeps its
// callbacks.
load::LoadUserCallback LoadRecord::callbacks(const std::shared_ptr<LoadRecord>& self)
{
    load::LoadUserCallback callback;
    callback.onStart = [self](std::shared_ptr<store::User> user) {
        std::lock_guard lock(self->mutex);
        self->user = std::move(user);
        ++self->starts;
    };
    // The stop decision is taken under the lock but carried out after it, since get() blocks until
    // waitFinished supplies the controller. The equality test means the stop happens at exactly
    // the stopAfterPhotos-th photo; requestsAtStop lets a test count the requests made after it.
    callback.onPhoto = [self](const std::shared_ptr<store::Photo>& photo) {
        bool stop = false;
        {
            std::lock_guard lock(self->mutex);
            self->photos.push_back(photo);
            stop = static_cast<int>(self->photos.size()) == self->stopAfterPhotos;
            if (static_cast<int>(self->photos.size()) == self->throwAtPhoto)
                throw std::runtime_error("the receiver broke");
        }
        if (stop) {
            self->controller.get_future().get()->stop();
            self->requestsAtStop = site().requests().size();
        }
    };
    callback.onFetchFailed = [self](const load::FetchFailure& failure) {
        std::lock_guard lock(self->mutex);
        self->failures.push_back(failure.text());
    };
    callback.onPicture = [self](const load::PictureDone& picture) {
        std::lock_guard lock(self->mutex);
        self->pictures.push_back(picture);
    };
    // Status and count update on every call, but the promise is set only on the first, so a second
    // finish shows up in finishes.
    callback.onFinish = [self](int status) {
        std::lock_guard lock(self->mutex);
        self->status = status;
        if (++self->finishes == 1)
            self->finished.set_value(status);
    };
    return callback;
}

// Ids in the order the photos arrived.
std::vector<std::string> LoadRecord::ids()
{
    std::lock_guard lock(mutex);
    std::vector<std::string> result;
    for (const auto& photo : photos)
        result.emplace_back(photo->record()->desc().id());
    return result;
}

std::shared_ptr<LoadRecord> follow(const std::shared_ptr<store::FolderHandle>& folder, const std::string& query,
                                   int stopAfterPhotos)
{
    auto record = std::make_shared<LoadRecord>();
    record->stopAfterPhotos = stopAfterPhotos;
    return follow(folder, query, record);
}

// Takes a record the caller has prepared, with throwAtPhoto set for example.
std::shared_ptr<LoadRecord> follow(const std::shared_ptr<store::FolderHandle>& folder, const std::string& query,
                                   const std::shared_ptr<LoadRecord>& record)
{
    return waitFinished(record, load::loadUser(folder, query, record->callbacks(record)));
}

std::shared_ptr<LoadRecord> followPasted(const std::shared_ptr<store::FolderHandle>& folder, const std::string& address)
{
    auto record = std::make_shared<LoadRecord>();
    brevane::site::PastedAddress read = brevane::site::readPastedAddress(address);
    return waitFinished(record, load::loadPastedUser(folder, address, std::move(read.page), record->callbacks(record)));
}

// Adds the user to the site, follows it once and waits for the folder's background work to settle.
FollowedUser::FollowedUser(const std::string& name, int photos) : folder(store::createFolderHandle(out.path()))
{
    site().addUser(name, photos);
    first = follow(folder, name);
    settled = waitForLoads();
}

std::shared_ptr<LoadRecord> update(const std::shared_ptr<store::FolderHandle>& folder,
                                   const std::shared_ptr<store::User>& user, int stopAfterPhotos)
{
    auto record = std::make_shared<LoadRecord>();
    record->stopAfterPhotos = stopAfterPhotos;
    return waitFinished(record, load::updateUser(folder, user, record->callbacks(record)));
}

// Gives false if folder work is not idle in time; otherwise flushes pending store saves, so the
// store on disk is current.
bool waitForLoads(std::chrono::seconds limit)
{
    if (!store::allFolderWork().waitUntilIdle(limit))
        return false;
    store::flushStoreSaves();
    return true;
}

// "/s/u/3/" is a photo page; "/s/u/3_l.jpg" does not end in '/', so it falls through to the suffix
// tests and counts as Large. The "/s/" prefix means back() never sees an empty path.
Kind kindOf(const std::string& path)
{
    if (path.rfind("/n/", 0) == 0)
        return Kind::List;
    if (path.rfind("/p/", 0) == 0 || (path.rfind("/s/", 0) == 0 && path.back() == '/'))
        return Kind::PhotoPage;
    if (path.size() > 6 && path.compare(path.size() - 6, 6, "_l.jpg") == 0)
        return Kind::Large;
    if (path.size() > 6 && path.compare(path.size() - 6, 6, "_t.jpg") == 0)
        return Kind::Thumbnail;
    return Kind::Other;
}

// from skips earlier requests, such as those counted in requestsAtStop.
int countRequests(Kind kind, std::size_t from)
{
    const auto requests = site().requests();
    int count = 0;
    for (std::size_t i = from; i < requests.size(); ++i)
        count += kindOf(requests[i].path) == kind;
    return count;
}

std::shared_ptr<store::FolderHandle> readStore(const std::filesystem::path& folder)
{
    auto handle = store::createFolderHandle(folder);
    store::loadStore(*handle);
    return handle;
}

// First user with that name, or null when none matches.
std::shared_ptr<store::User::Impl> findUser(const store::FolderHandle& handle, const std::string& name)
{
    for (const auto& user : handle.users()->records()) {
        if (user->name() == name)
            return user;
    }
    return nullptr;
}

std::string staticPhotoPath(const std::string& name, std::size_t index)
{
    return "/s/" + name + "/" + std::to_string(index) + "/";
}

// Photos of the second page are numbered on from page1.size(). The "more" link appears whenever
// page2 has photos, but that page is served only with servePage2, so a test can make it missing.
// Every photo gets all four picture sizes, whether or not it is marked large.
void serveStaticUser(const std::string& name, const std::vector<StaticPhoto>& page1,
                     const std::vector<StaticPhoto>& page2, bool servePage2)
{
    auto& s = site();
    auto listPage = [&](const std::vector<StaticPhoto>& photos, std::size_t first, bool next) {
        std::string html = "<html><body>\n";
        for (std::size_t i = 0; i < photos.size(); ++i) {
            const std::size_t index = first + i;
            html += "<div class=\"photo\">\n  <a href=\"" + staticPhotoPath(name, index) + "\">x</a>\n</div>\n";
            s.serve(staticPhotoPath(name, index), "text/html", photoPage(name, index, photos[i]));
            for (const char* size : {"o", "t", "m", "l"})
                s.serve(staticPicture(name, index, size), "image/jpeg",
                        "JPEG " + name + " " + std::to_string(index) + " " + size);
        }
        if (next)
            html += "<a class=\"more\" href=\"/n/" + name + "/more/\" rel=\"next\">Older</a>\n";
        return html + "</body></html>\n";
    };
    s.serve("/n/" + name + "/", "text/html", listPage(page1, 0, !page2.empty()));
    if (!page2.empty() && servePage2)
        s.serve("/n/" + name + "/more/", "text/html", listPage(page2, page1.size(), false));
}

} // namespace loadtest
