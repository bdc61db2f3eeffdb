#include "ui/viewmodel/storeremovals.h"

#include "core/store/folder_handle.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace ViewModel {

namespace {

// Never destroyed: a removal thread may still finish while the process exits.
struct Pending {
    std::mutex mutex;
    std::condition_variable done;
    int running = 0;
};

Pending& pending()
{
    static auto* instance = new Pending;
    return *instance;
}

} // namespace

void removeUserInBackground(std::shared_ptr<brevane::core::FolderHandle> folder,
                            std::shared_ptr<brevane::core::User> user)
{
    if (!folder || !user)
        return;
    // Announced here, on the asking thread: a follow of the same name asked for after
    // this waits until the user is out of the list.
    brevane::core::announceRemoval(*folder, user->name());
    {
        std::lock_guard lock(pending().mutex);
        ++pending().running;
    }
    auto work = [folder = std::move(folder), user = std::move(user)] {
        try {
            brevane::core::removeUser(folder, user);
        } catch (...) {
        }
        std::lock_guard lock(pending().mutex);
        --pending().running;
        pending().done.notify_all();
    };
    try {
        std::thread(work).detach();
    } catch (const std::system_error&) {
        work(); // an announced removal must be applied, or that name's loads would wait
    }
}

void waitForUserRemovals()
{
    std::unique_lock lock(pending().mutex);
    pending().done.wait(lock, [] { return pending().running == 0; });
}

} // namespace ViewModel
