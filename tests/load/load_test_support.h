#pragma once

#include "tests/support/temp_dir.h"

#include "core/store/folder_handle.h"
#include "core/load/load_callbacks.h"
#include "core/http/controller.h"
#include "testing/sample-site/sample_site.h"

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace loadtest {

namespace store = brevane::store;
namespace load = brevane::load;

// The one site of this test process; GLIMMET_VIEWER_BASE points at it before any
// load runs. Each test uses users of its own.
sample_site::SampleSite& site();

// A fresh folder under the system's temporary folder, removed with the object.
using testsupport::readFile;
using testsupport::TempDir;

// What one load reported. The callbacks may run before loadUser returns, so the
// stop handle reaches them through a future.
struct LoadRecord {
    std::mutex mutex;
    std::shared_ptr<store::User> user;
    std::vector<std::shared_ptr<store::Photo>> photos;
    int starts = 0;
    int finishes = 0;
    int status = -1;
    std::vector<std::string> failures;       // the text of each failure onFetchFailed told
    std::vector<load::PictureDone> pictures; // each onPicture, in order
    std::promise<int> finished;
    std::promise<std::shared_ptr<brevane::Controller>> controller;
    int stopAfterPhotos = -1; // calls stop() once this many photos were reported
    int throwAtPhoto = -1;    // onPhoto throws when this many photos were reported
    std::size_t requestsAtStop = 0;

    load::LoadUserCallback callbacks(const std::shared_ptr<LoadRecord>& self);
    std::vector<std::string> ids();
};

// Runs loadUser (or updateUser with a user) and waits for onFinish.
std::shared_ptr<LoadRecord> follow(const std::shared_ptr<store::FolderHandle>& folder, const std::string& query,
                                   int stopAfterPhotos = -1);
// The same, reporting to a record made by the caller.
std::shared_ptr<LoadRecord> follow(const std::shared_ptr<store::FolderHandle>& folder, const std::string& query,
                                   const std::shared_ptr<LoadRecord>& record);
// Reads the page at a pasted address and hands it to loadPastedUser, as the window does.
std::shared_ptr<LoadRecord> followPasted(const std::shared_ptr<store::FolderHandle>& folder,
                                         const std::string& address);
std::shared_ptr<LoadRecord> update(const std::shared_ptr<store::FolderHandle>& folder,
                                   const std::shared_ptr<store::User>& user, int stopAfterPhotos = -1);

// A new user of the site with `photos` photos, followed into a fresh folder; `settled` is
// whether its downloads all reported.
struct FollowedUser {
    FollowedUser(const std::string& name, int photos);
    TempDir out;
    std::shared_ptr<store::FolderHandle> folder;
    std::shared_ptr<LoadRecord> first;
    bool settled = false;
};

// Waits until every load's downloads have reported, then writes pending stores.
bool waitForLoads(std::chrono::seconds limit = std::chrono::seconds(30));

// Requests of the site from index `from` whose path matches the kind.
enum class Kind { List, PhotoPage, Large, Thumbnail, Other };
Kind kindOf(const std::string& path);
int countRequests(Kind kind, std::size_t from = 0);

// The store of `folder` read into a fresh handle.
std::shared_ptr<store::FolderHandle> readStore(const std::filesystem::path& folder);
std::shared_ptr<store::User::Impl> findUser(const store::FolderHandle& handle, const std::string& name);

// Static pages of a user the site's catalog does not know: each photo is an id and
// whether it has a Large link; `next` links page one to a second page.
struct StaticPhoto {
    std::string id; // "" gives a page without a canonical link
    bool large = true;
};
void serveStaticUser(const std::string& name, const std::vector<StaticPhoto>& page1,
                     const std::vector<StaticPhoto>& page2 = {}, bool servePage2 = true);
std::string staticPhotoPath(const std::string& name, std::size_t index);

} // namespace loadtest
