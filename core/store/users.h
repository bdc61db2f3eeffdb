#pragma once

#include "core/store/user.h"

#include <memory>
#include <mutex>
#include <vector>

namespace brevane::core {

// The followed users of one output folder.
struct Users {
    std::vector<std::shared_ptr<User::Impl>> userImpls; // in order of addition; what is stored
    std::vector<std::shared_ptr<User>> users;           // keeps the wrappers alive
    std::mutex mutex;                                   // guards both vectors
};

} // namespace brevane::core
