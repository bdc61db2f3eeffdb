#pragma once

#include <functional>
#include <memory>
#include <string>

namespace brevane::core {

class User;
class Photo;
class UserHandle;

// Something of a user load that did not arrive whole, and why.
struct FetchFailure {
    enum Kind { Address, ListPage, PhotoPage, Picture };
    Kind kind;
    std::string subject;      // the address of a page, the photo id of a picture
    std::string reason;       // in a few words: "cut short", "status 404", ...
    std::string what() const; // "list page <address>", "picture <id>", ...
    std::string text() const; // what and why: "list page <address>: cut short"
};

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
    // A page or picture of this load that did not arrive whole; the load goes on. Pages
    // report on the load's thread, pictures on the I/O thread.
    std::function<void(const FetchFailure&)> onFetchFailed;
};

struct LoadFolderCallback {
    // Once per stored user, in store order.
    std::function<void(std::shared_ptr<UserHandle>)> onUser;
    // Exactly once, last: LoadOk or StoreUnreadable.
    std::function<void(int)> onFinish;
};

} // namespace brevane::core
