#pragma once

#include <functional>
#include <memory>
#include <string>

namespace brevane::downloader::instagram {

class User;
class Photo;
class UserHandle;

// Every member is optional and is called on the load's own thread.
struct LoadUserCallback {
    // Once, when the user's record is known, before any list page is read.
    std::function<void(std::shared_ptr<User>)> onStart;
    // Each photo this load adds, newest first; a replay gives every stored photo.
    std::function<void(const std::shared_ptr<Photo>&)> onPhoto;
    // Exactly once, last, with a LoadStatus.
    std::function<void(int)> onFinish;
    // Each list page of the walk that arrived whole, with its address.
    std::function<void(const std::string& address)> onPage;
    // A list page, photo page or picture of this load that did not arrive whole: what it
    // was ("list page <address>", "photo page <address>", "picture <id>") and why. The
    // load goes on. Pages report on the load's thread, pictures on the I/O thread.
    std::function<void(const std::string& what, const std::string& reason)> onFetchFailed;
};

struct LoadFolderCallback {
    // Once per stored user, in store order.
    std::function<void(std::shared_ptr<UserHandle>)> onUser;
    // Exactly once, last: LoadOk or StoreUnreadable.
    std::function<void(int)> onFinish;
};

} // namespace brevane::downloader::instagram
