#include "core/load/load_folder.h"

#include "core/store/folder_handle.h"
#include "core/store/folder_lock.h"
#include "core/load/load_context.h"
#include "core/store/local_files.h"
#include "core/common/utf8.h"
#include "core/load/user_handle_impl.h"

#include <filesystem>
#include <system_error>
#include <thread>

namespace brevane::core {
namespace {

using FolderLoadContext = LoadContext<LoadFolderCallback>;

// A stored photo counts as downloaded only when its picture is on disk. Checked in
// the user's replay: a look at every picture of every user held up the start.
void checkPictureFiles(const User::Impl& user)
{
    user.forEachPhotoRecord([](const auto& photo) { photo->downloaded = isFilePresent(photo->filePath); });
}

void replay(const std::shared_ptr<UserHandleImpl>& handle, const LoadUserCallback& callback)
{
    try {
        checkPictureFiles(*handle->impl);
        if (callback.onStart)
            callback.onStart(handle->user);
        if (callback.onPhoto) {
            for (const auto& photo : handle->impl->photoList())
                callback.onPhoto(photo);
        }
    } catch (...) {
    }
    if (callback.onFinish)
        callback.onFinish(LoadOk);
}

void runFolderLoad(const std::shared_ptr<FolderLoadContext>& context)
{
    const auto& callback = context->callback;
    // Before the store is read and any load starts: nothing of ours is writing there yet.
    if (context->folder && FolderLock::heldHere(widePath(context->folder->folder)))
        removeLeftovers(widePath(context->folder->folder));
    if (!context->folder || !loadStore(*context->folder)) {
        if (callback.onFinish)
            callback.onFinish(StoreUnreadable);
        return;
    }
    for (const auto& user : context->folder->users()->records()) {
        try {
            if (callback.onUser)
                callback.onUser(std::make_shared<UserHandleImpl>(user));
        } catch (...) {
            // One user the caller could not take does not end the load.
        }
    }
    if (callback.onFinish)
        callback.onFinish(LoadOk);
}

} // namespace

void UserHandleImpl::load(LoadUserCallback callback)
{
    std::thread(replay, shared_from_this(), std::move(callback)).detach();
}

std::shared_ptr<Controller> loadFolder(std::shared_ptr<FolderHandle> folder, LoadFolderCallback callback)
{
    auto controller = std::make_shared<Controller::Impl>();
    auto context = std::make_shared<FolderLoadContext>(controller, std::move(folder), std::move(callback));
    std::thread([context] {
        try {
            runFolderLoad(context);
        } catch (...) {
        }
    }).detach();
    return std::make_shared<Controller>(controller);
}

} // namespace brevane::core
