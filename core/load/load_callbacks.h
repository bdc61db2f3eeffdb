#pragma once

#include "core/http/errors.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace brevane::store {
class User;
class Photo;
} // namespace brevane::store

namespace brevane::load {

class UserHandle;

// Something of a user load that did not arrive whole, and why.
struct FetchFailure {
    enum Kind { Address, ListPage, PhotoPage, Picture, Thumbnail };
    Kind kind;
    std::string subject; // the address of a page, the photo id of a picture or thumbnail
    std::string reason;  // in a few words: "cut short", "status 404", ...
    http::FailureKind cause = http::FailureKind::Other;
    std::string what() const; // "list page <address>", "picture <id>", ...
    std::string text() const; // what and why: "list page <address>: cut short"
};

// How the reason of what is passed over for good begins.
inline constexpr char kSkipped[] = "skipped: ";

// How one picture download of a load ended.
struct PictureDone {
    std::string photoId;
    std::filesystem::path filePath;
    bool ok = false;
    std::string reason; // when not ok, in a few words: "status 404", "refused address", ...
};

// Every member is optional and is called on the load's own thread.
struct LoadUserCallback {
    // Once, when the user's record is known, before any list page is read.
    std::function<void(std::shared_ptr<store::User>)> onStart;
    // Each photo this load adds, newest first; a replay gives every stored photo.
    std::function<void(const std::shared_ptr<store::Photo>&)> onPhoto;
    // Exactly once, last, with a LoadStatus.
    std::function<void(int)> onFinish;
    // Each list page of the walk that arrived whole, with its address.
    std::function<void(const std::string& address)> onPage;
    // A page, picture or thumbnail of this load that did not arrive whole; the load goes on.
    // Pages and thumbnails report on the load's thread, pictures on the I/O thread. A walk
    // that ends early at a bound reports the list page it does not read, with the bound as
    // the reason. What may never be fetched (a photo whose id cannot name a file, a picture
    // or thumbnail address the address rule refuses) reports a reason that begins with
    // kSkipped, and only that leaves the load complete; a picture address that cannot be
    // judged now (its name does not resolve) is a failure of its photo page.
    std::function<void(const FetchFailure&)> onFetchFailed;
    // Once for every picture this load asked for (a new photo's, or a stored photo's
    // whose file had gone), when its download has ended: on the I/O thread, or on the
    // load's thread when it could not start. A picture another transfer was already
    // bringing reports when that one ends.
    std::function<void(const PictureDone&)> onPicture;
};

struct LoadFolderCallback {
    // Once per stored user, in store order.
    std::function<void(std::shared_ptr<UserHandle>)> onUser;
    // Exactly once, last: LoadOk or StoreUnreadable.
    std::function<void(int)> onFinish;
};

} // namespace brevane::load
