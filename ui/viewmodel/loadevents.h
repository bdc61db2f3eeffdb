#pragma once

#include "core/load/load_callbacks.h"
#include "ui/toolkit/guardedpost.h"

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brevane::store {
class Photo;
class User;
} // namespace brevane::store
namespace brevane::load {
class UserHandle;
} // namespace brevane::load

namespace brevane::viewmodel {

using toolkit::GuardedPost;
using toolkit::GuardedTarget;
using toolkit::PostedEvent;

// Folder load -> MainViewModel.
using LoadUserEvent = PostedEvent<struct LoadUserEventTag, std::shared_ptr<brevane::load::UserHandle>>;
using LoadFolderFinishEvent = PostedEvent<struct LoadFolderFinishEventTag, int>;
using LoadUserFunctor = GuardedPost<LoadUserEvent>;
using LoadFolderFinishFunctor = GuardedPost<LoadFolderFinishEvent>;

// Page fetch of a pasted address -> MainViewModel: the user name found (UTF-8), or empty.
struct FoundName {
    quint64 fetch;
    std::string name;
    std::string failure; // why the page did not arrive, when it did not
    brevane::http::FailureKind kind = brevane::http::FailureKind::None;
    std::string page = {}; // the page read, handed to the load so that it need not read it again
};
using UserNameEvent = PostedEvent<struct UserNameEventTag, FoundName>;

// Store reads and saves -> MainViewModel: the folder's store status changed; the
// receiver reads it from the folder handle.
using StoreStatusEvent = PostedEvent<struct StoreStatusEventTag, int>;

// User load or replay -> UserViewModel.
using LoadUserStartEvent = PostedEvent<struct LoadUserStartEventTag, std::shared_ptr<brevane::store::User>>;
using LoadUserStartFunctor = GuardedPost<LoadUserStartEvent>;

// The photos of one load that the GUI thread has not taken yet. A replay gives thousands
// at once: they go over in one posted event, not one each. Photos are pushed without a
// lock: the loads run at a lower priority, and a load preempted while holding one would
// hold up the window waiting for it.
class PhotoBatch {
public:
    using PhotoPointer = std::shared_ptr<brevane::store::Photo>;

    // `fresh`: the photos come from the site, not from a replay of the store, and are new.
    explicit PhotoBatch(bool fresh = false) : fresh_(fresh) {}
    PhotoBatch(const PhotoBatch&) = delete;
    PhotoBatch& operator=(const PhotoBatch&) = delete;
    ~PhotoBatch() { take(); }

    // True when the batch was empty, so that the caller posts an event for it.
    bool add(const PhotoPointer& photo)
    {
        auto* node = new Node{photo, nullptr};
        Node* before = last_.load(std::memory_order_relaxed);
        do {
            node->before = before;
        } while (!last_.compare_exchange_weak(before, node, std::memory_order_release, std::memory_order_relaxed));
        // Not node->before: once pushed, the node is the taker's and may be gone.
        return before == nullptr;
    }
    // Everything added so far, in the order of addition.
    std::vector<PhotoPointer> take()
    {
        std::vector<PhotoPointer> photos;
        for (Node* node = last_.exchange(nullptr, std::memory_order_acquire); node;) {
            photos.push_back(std::move(node->photo));
            delete std::exchange(node, node->before);
        }
        std::reverse(photos.begin(), photos.end());
        return photos;
    }
    bool fresh() const { return fresh_; }

private:
    struct Node {
        PhotoPointer photo;
        Node* before;
    };
    std::atomic<Node*> last_{nullptr};
    const bool fresh_;
};
using LoadPhotosEvent = PostedEvent<struct LoadPhotosEventTag, std::shared_ptr<PhotoBatch>>;

// Every photo joins its load's batch; the first of a batch posts it. Photos added after the
// receiver took the batch start the next one, posted before anything the load posts later.
class LoadPhotoFunctor {
public:
    LoadPhotoFunctor(std::shared_ptr<GuardedTarget> target, bool fresh)
        : target_(std::move(target)), batch_(std::make_shared<PhotoBatch>(fresh))
    {
    }
    void operator()(const std::shared_ptr<brevane::store::Photo>& photo) const
    {
        if (batch_->add(photo))
            target_->post(new LoadPhotosEvent(batch_));
    }

private:
    std::shared_ptr<GuardedTarget> target_;
    std::shared_ptr<PhotoBatch> batch_;
};

// The finish code with the number the view model gave the load, so that the late finish of
// a stopped load cannot end the state of the load that replaced it.
struct LoadFinish {
    unsigned load;
    int status;
};
using LoadUserFinishEvent = PostedEvent<struct LoadUserFinishEventTag, LoadFinish>;

class LoadUserFinishFunctor {
public:
    LoadUserFinishFunctor(std::shared_ptr<GuardedTarget> target, unsigned load)
        : target_(std::move(target)), load_(load)
    {
    }
    void operator()(int status) const { target_->post(new LoadUserFinishEvent({load_, status})); }

private:
    std::shared_ptr<GuardedTarget> target_;
    unsigned load_;
};

// A page or picture of a user load that did not arrive, as "<what>: <why>", with the
// number of its load -> UserViewModel.
struct LoadFailure {
    unsigned load;
    std::string text;
    brevane::load::FetchFailure::Kind kind;
    brevane::http::FailureKind cause;
    std::string skipped; // why it is passed over for good, when it is; the load is complete then
};
using LoadFetchFailedEvent = PostedEvent<struct LoadFetchFailedEventTag, LoadFailure>;

class LoadFetchFailedFunctor {
public:
    LoadFetchFailedFunctor(std::shared_ptr<GuardedTarget> target, unsigned load)
        : target_(std::move(target)), load_(load)
    {
    }
    void operator()(const brevane::load::FetchFailure& failure) const
    {
        const std::string_view skip = brevane::load::kSkipped;
        const bool skipped = failure.reason.compare(0, skip.size(), skip) == 0;
        target_->post(new LoadFetchFailedEvent({load_, failure.text(), failure.kind, failure.cause,
                                                skipped ? failure.reason.substr(skip.size()) : std::string()}));
    }

private:
    std::shared_ptr<GuardedTarget> target_;
    unsigned load_;
};

} // namespace brevane::viewmodel
