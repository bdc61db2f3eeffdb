#include "core/load/output_folder.h"

#include "core/load/load_folder.h"
#include "core/load/load_user.h"
#include "core/runtime/runtime.h"
#include "core/store/folder_lock_wait.h"
#include "core/store/local_files.h"
#include "core/store/store_saver.h"

#include <system_error>

namespace brevane::load {

OutputFolder::OutputFolder(std::filesystem::path folder)
    : folder_(std::move(folder)), lock_(folder_), handle_(store::createFolderHandle(folder_))
{
}

OutputFolder::~OutputFolder()
{
    close();
}

OutputFolder::Opened OutputFolder::open(const std::string& holder, bool create)
{
    if (create)
        makeFolder();
    switch (lock_.tryLock(holder)) {
    case store::FolderLock::Result::Acquired:
        break;
    case store::FolderLock::Result::Busy:
        return Opened::Busy;
    case store::FolderLock::Result::Failed:
        return Opened::Failed;
    }
    // Ours alone now: what a killed run left goes before the store is read, on the
    // thread that reads it, and in a user's folders before the user's first load.
    handle_->setLockHeld();
    handle_->setLockCheck(lock_.identityCheck());
    return Opened::Ready;
}

bool OutputFolder::heldBy(const std::string& holder) const
{
    // As FolderLock writes it: "glimmet-sync, process 1234".
    return lock_.detail().starts_with(holder + ", process ");
}

void OutputFolder::whenFree(std::function<void(bool)> callback) const
{
    auto wait = [folder = folder_, callback] { callback(store::waitUntilFolderLockFree(folder)); };
    // A load job: it may block as long as the other run lasts, as a walk does.
    if (!runtime::Runtime::get().postLoad(std::move(wait), [callback] { callback(false); }))
        callback(false);
}

void OutputFolder::makeFolder() const
{
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
}

bool OutputFolder::readStore()
{
    return store::loadStore(*handle_);
}

std::shared_ptr<Controller> OutputFolder::restore(LoadFolderCallback callback)
{
    return loadFolder(handle_, std::move(callback));
}

std::shared_ptr<Controller> OutputFolder::follow(const std::string& query, LoadUserCallback callback)
{
    return loadUser(handle_, query, std::move(callback));
}

std::shared_ptr<Controller> OutputFolder::update(const std::shared_ptr<store::User>& user, LoadUserCallback callback)
{
    return updateUser(handle_, user, std::move(callback));
}

void OutputFolder::remove(std::shared_ptr<store::User> user)
{
    store::removeUserInBackground(handle_, std::move(user));
}

void OutputFolder::onIdle(std::function<void()> callback)
{
    handle_->work().onIdle(std::move(callback));
}

bool OutputFolder::waitUntilIdle(std::chrono::milliseconds limit) const
{
    return handle_->work().waitUntilIdle(limit);
}

void OutputFolder::close()
{
    if (!lock_.locked())
        return;
    store::waitForAllRemovals(*handle_);
    store::flushStoreSaves();
    // A snapshot cut off would only be made again, from the whole store, at the next start.
    handle_->waitForSnapshot();
}

} // namespace brevane::load
