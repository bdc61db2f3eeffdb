#include "core/store/folder_handle.h"

#include "core/runtime/runtime.h"
#include "core/store/folder_store.h"

#include <utility>

namespace brevane::store {

FolderHandle::FolderHandle(std::filesystem::path folder) : folder_(std::move(folder)), store_(std::make_unique<Store>())
{
}

FolderHandle::~FolderHandle() = default;

FolderHandle::Store& storeOf(FolderHandle& handle)
{
    return *handle.store_;
}

const FolderHandle::Store& storeOf(const FolderHandle& handle)
{
    return *handle.store_;
}

std::shared_ptr<Users> FolderHandle::users() const
{
    const std::lock_guard lock(store_->mutex);
    return store_->userList;
}

void FolderHandle::setStoreStatusChanged(std::function<void()> changed)
{
    store_->storeStatusChanged = std::move(changed);
}

void FolderHandle::waitForSnapshot()
{
    store_->snapshotWork.waitUntilIdle();
}

std::unique_lock<std::mutex> FolderHandle::holdStore()
{
    return std::unique_lock(store_->mutex);
}

std::shared_ptr<FolderHandle> createFolderHandle(const std::filesystem::path& folder)
{
    return std::make_shared<FolderHandle>(folder);
}

StoreStatus storeStatus(const FolderHandle& handle)
{
    const auto& kept = storeOf(handle);
    const std::lock_guard lock(kept.statusMutex);
    return kept.status;
}

void announceRemoval(FolderHandle& handle, const std::string& name)
{
    auto& kept = storeOf(handle);
    const std::lock_guard lock(kept.removalMutex);
    ++kept.pendingRemovals[name];
}

void waitForRemovals(FolderHandle& handle, const std::string& name)
{
    auto& kept = storeOf(handle);
    std::unique_lock lock(kept.removalMutex);
    kept.removalDone.wait(lock, [&] { return !kept.pendingRemovals.contains(name); });
}

void waitForAllRemovals(FolderHandle& handle)
{
    auto& kept = storeOf(handle);
    std::unique_lock lock(kept.removalMutex);
    kept.removalDone.wait(lock, [&] { return kept.pendingRemovals.empty(); });
}

void removeUserInBackground(const std::shared_ptr<FolderHandle>& handle, std::shared_ptr<User> user)
{
    if (!handle || !user)
        return;
    // Announced here, on the asking thread: a follow of the same name asked for after
    // this waits until the user is out of the list.
    announceRemoval(*handle, user->name());
    beginFolderWork(handle.get());
    // A work job, never a load: user loads of this name wait for it.
    auto work = [handle, user = std::move(user)] {
        removeUser(handle, user);
        endFolderWork(handle.get());
    };
    if (!runtime::Runtime::get().post(work, [handle] { endFolderWork(handle.get()); }))
        work(); // an announced removal must be applied, or that name's loads would wait
}

common::OutstandingWork& allFolderWork()
{
    // A type of its own: the runtime keeps one object a type. It lives as long as the
    // runtime: the last loads end on the I/O thread, maybe at exit.
    struct AllFolderWork : common::OutstandingWork {};
    return runtime::Runtime::get().shared<AllFolderWork>();
}

void beginFolderWork(FolderHandle* handle)
{
    allFolderWork().begin();
    if (handle)
        handle->work().begin();
}

void endFolderWork(FolderHandle* handle)
{
    if (handle)
        handle->work().end();
    allFolderWork().end();
}

} // namespace brevane::store
