#include "ui/viewmodel/storeremovals.h"

#include "core/runtime/runtime.h"
#include "core/store/folder_handle.h"

#include <condition_variable>
#include <mutex>

namespace ViewModel {

namespace {

// Removals not yet written. Kept by the runtime: a removal job may still finish while
// the process exits.
struct Removals {
    std::mutex mutex;
    std::condition_variable done;
    int running = 0;
};

Removals& pending()
{
    return brevane::runtime::Runtime::get().shared<Removals>();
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
    const auto ended = [] {
        std::lock_guard lock(pending().mutex);
        --pending().running;
        pending().done.notify_all();
    };
    // A work job, never a load: user loads of this name wait for it.
    auto work = [folder = std::move(folder), user = std::move(user), ended] {
        brevane::core::removeUser(folder, user);
        ended();
    };
    if (!brevane::runtime::Runtime::get().post(work, ended))
        work(); // an announced removal must be applied, or that name's loads would wait
}

void waitForUserRemovals()
{
    std::unique_lock lock(pending().mutex);
    pending().done.wait(lock, [] { return pending().running == 0; });
}

} // namespace ViewModel
