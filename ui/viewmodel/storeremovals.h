#pragma once

#include <memory>

namespace brevane::core {
struct FolderHandle;
class User;
} // namespace brevane::core

namespace ViewModel {

// Drops a user from the store and rewrites it as a job of the runtime: the GUI thread must
// not wait for a whole-store write (nor for one already running).
void removeUserInBackground(std::shared_ptr<brevane::core::FolderHandle> folder,
                            std::shared_ptr<brevane::core::User> user);

// Waits until every removal started so far has been written; for the final flush at exit.
void waitForUserRemovals();

} // namespace ViewModel
