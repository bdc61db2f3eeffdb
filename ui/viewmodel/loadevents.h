#pragma once

#include "core/load/load_callbacks.h"
#include "ui/toolkit/guardedpost.h"

#include <QtGlobal>

#include <memory>
#include <string>

namespace brevane::core {
class Photo;
class User;
class UserHandle;
} // namespace brevane::core

namespace ViewModel {

using ComponentModel::GuardedPost;
using ComponentModel::GuardedTarget;
using ComponentModel::PostedEvent;

// Folder load -> MainViewModel.
using LoadUserEvent = PostedEvent<struct LoadUserEventTag, std::shared_ptr<brevane::core::UserHandle>>;
using LoadFolderFinishEvent = PostedEvent<struct LoadFolderFinishEventTag, int>;
using LoadUserFunctor = GuardedPost<LoadUserEvent>;
using LoadFolderFinishFunctor = GuardedPost<LoadFolderFinishEvent>;

// Page fetch of a pasted address -> MainViewModel: the user name found (UTF-8), or empty.
struct FoundName {
    quint64 fetch;
    std::string name;
    std::string failure; // why the page did not arrive, when it did not
};
using UserNameEvent = PostedEvent<struct UserNameEventTag, FoundName>;

// Store reads and saves -> MainViewModel: the folder's store status changed; the
// receiver reads it from the folder handle.
using StoreStatusEvent = PostedEvent<struct StoreStatusEventTag, int>;

// User load or replay -> UserViewModel.
using LoadUserStartEvent = PostedEvent<struct LoadUserStartEventTag, std::shared_ptr<brevane::core::User>>;
using LoadPhotoEvent = PostedEvent<struct LoadPhotoEventTag, std::shared_ptr<brevane::core::Photo>>;
using LoadUserStartFunctor = GuardedPost<LoadUserStartEvent>;
using LoadPhotoFunctor = GuardedPost<LoadPhotoEvent>;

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
        : m_target(std::move(target)), m_load(load)
    {
    }
    void operator()(int status) const { m_target->post(new LoadUserFinishEvent({m_load, status})); }

private:
    std::shared_ptr<GuardedTarget> m_target;
    unsigned m_load;
};

// A page or picture of a user load that did not arrive, as "<what>: <why>", with the
// number of its load -> UserViewModel.
struct LoadFailure {
    unsigned load;
    std::string text;
};
using LoadFetchFailedEvent = PostedEvent<struct LoadFetchFailedEventTag, LoadFailure>;

class LoadFetchFailedFunctor {
public:
    LoadFetchFailedFunctor(std::shared_ptr<GuardedTarget> target, unsigned load)
        : m_target(std::move(target)), m_load(load)
    {
    }
    void operator()(const brevane::core::FetchFailure& failure) const
    {
        m_target->post(new LoadFetchFailedEvent({m_load, failure.text()}));
    }

private:
    std::shared_ptr<GuardedTarget> m_target;
    unsigned m_load;
};

} // namespace ViewModel
