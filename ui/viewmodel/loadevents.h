#pragma once

#include "core/load/load_callbacks.h"
#include "ui/viewmodel/delivery.h"

#include <QtGlobal>

#include <memory>
#include <string>

namespace brevane::core {
class Photo;
class User;
class UserHandle;
} // namespace brevane::core

namespace ViewModel {

// Folder load -> MainViewModel.
using LoadUserEvent = DeliveryEvent<std::shared_ptr<brevane::core::UserHandle>, 1>;
using LoadFolderFinishEvent = DeliveryEvent<int, 2>;
using LoadUserFunctor = DeliveryFunctor<LoadUserEvent>;
using LoadFolderFinishFunctor = DeliveryFunctor<LoadFolderFinishEvent>;

// Page fetch of a pasted address -> MainViewModel: the user name found (UTF-8), or empty.
struct FoundName {
    quint64 fetch;
    std::string name;
    std::string failure; // why the page did not arrive, when it did not
};
using UserNameEvent = DeliveryEvent<FoundName, 6>;

// Store reads and saves -> MainViewModel: the folder's store status changed; the
// receiver reads it from the folder handle.
using StoreStatusEvent = DeliveryEvent<int, 7>;

// User load or replay -> UserViewModel.
using LoadUserStartEvent = DeliveryEvent<std::shared_ptr<brevane::core::User>, 3>;
using LoadPhotoEvent = DeliveryEvent<std::shared_ptr<brevane::core::Photo>, 4>;
using LoadUserStartFunctor = DeliveryFunctor<LoadUserStartEvent>;
using LoadPhotoFunctor = DeliveryFunctor<LoadPhotoEvent>;

// The finish code with the number the view model gave the load, so that the late finish of
// a stopped load cannot end the state of the load that replaced it.
struct LoadFinish {
    unsigned load;
    int status;
};
using LoadUserFinishEvent = DeliveryEvent<LoadFinish, 5>;

class LoadUserFinishFunctor {
public:
    LoadUserFinishFunctor(std::shared_ptr<DeliveryTarget> target, unsigned load)
        : m_target(std::move(target)), m_load(load)
    {
    }
    void operator()(int status) const { m_target->post(new LoadUserFinishEvent({m_load, status})); }

private:
    std::shared_ptr<DeliveryTarget> m_target;
    unsigned m_load;
};

// A page or picture of a user load that did not arrive, as "<what>: <why>", with the
// number of its load -> UserViewModel.
struct LoadFailure {
    unsigned load;
    std::string text;
};
using LoadFetchFailedEvent = DeliveryEvent<LoadFailure, 8>;

class LoadFetchFailedFunctor {
public:
    LoadFetchFailedFunctor(std::shared_ptr<DeliveryTarget> target, unsigned load)
        : m_target(std::move(target)), m_load(load)
    {
    }
    void operator()(const brevane::core::FetchFailure& failure) const
    {
        m_target->post(new LoadFetchFailedEvent({m_load, failure.text()}));
    }

private:
    std::shared_ptr<DeliveryTarget> m_target;
    unsigned m_load;
};

} // namespace ViewModel
