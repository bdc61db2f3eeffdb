#pragma once

#include <functional>
#include <memory>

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
};

struct LoadFolderCallback {
    // Once per stored user, in store order.
    std::function<void(std::shared_ptr<UserHandle>)> onUser;
    // Exactly once, last: LoadOk or StoreUnreadable.
    std::function<void(int)> onFinish;
};

} // namespace brevane::downloader::instagram
