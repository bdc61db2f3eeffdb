#pragma once

#include "core/store/user.h"
#include "core/load/user_handle.h"

#include <memory>

namespace brevane::load {

// A stored user as the folder load hands it out.
class UserHandleImpl : public UserHandle, public std::enable_shared_from_this<UserHandleImpl> {
public:
    explicit UserHandleImpl(std::shared_ptr<store::User::Impl> record)
        : record(std::move(record)), user(this->record->wrapper())
    {
    }

    void load(LoadUserCallback callback) override;

    std::shared_ptr<store::User::Impl> record;
    // The wrapper too: the replay may outlive the folder's list that keeps it.
    std::shared_ptr<store::User> user;
};

} // namespace brevane::load
