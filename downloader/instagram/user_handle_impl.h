#pragma once

#include "downloader/instagram/user.h"
#include "downloader/instagram/user_handle.h"

#include <memory>

namespace brevane::downloader::instagram {

// A stored user as the folder load hands it out.
class UserHandleImpl : public UserHandle, public std::enable_shared_from_this<UserHandleImpl> {
public:
    explicit UserHandleImpl(std::shared_ptr<User::Impl> impl) : impl(std::move(impl)) {}

    void load(LoadUserCallback callback) override;

    std::shared_ptr<User::Impl> impl;
};

} // namespace brevane::downloader::instagram
