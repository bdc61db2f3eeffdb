#include "core/load/load_folder.h"

#include "core/store/folder_handle.h"
#include "core/load/load_context.h"
#include "core/store/local_files.h"
#include "core/load/user_handle_impl.h"
#include "core/runtime/runtime.h"
#include "core/runtime/file_scan_turn.h"

#include <filesystem>
#include <system_error>

namespace brevane::load {
namespace {

using FolderLoadContext = LoadContext<LoadFolderCallback>;

// A stored photo counts as downloaded only when its picture is on disk. Checked in
// the user's replay: a look at every picture of every user held up the start. One listing
// of each folder answers for all of its photos; the update's search that follows takes
// the same answer and looks only at the sizes.
void checkPictureFiles(store::User::Impl& user)
{
    const runtime::FileScanTurn turn;
    store::FolderListings files;
    user.forEachPhotoRecord([&files](const auto& photo) {
        photo->setDownloaded(!photo->filePath().empty() && files.isListed(photo->filePath()));
        photo->setThumbnailSeen(!photo->thumbnailPath().empty() && files.isListed(photo->thumbnailPath()));
    });
    user.setFilesLooked();
}

void replay(const std::shared_ptr<UserHandleImpl>& handle, const LoadUserCallback& callback)
{
    checkPictureFiles(*handle->record);
    if (callback.onStart)
        callback.onStart(handle->user);
    if (callback.onPhoto) {
        for (const auto& photo : handle->record->photoList())
            callback.onPhoto(photo);
    }
    if (callback.onFinish)
        callback.onFinish(LoadOk);
}

void finishFolder(FolderLoadContext& context, int status)
{
    if (!context.finished.exchange(true) && context.callback.onFinish)
        context.callback.onFinish(status);
}

void runFolderLoad(const std::shared_ptr<FolderLoadContext>& context)
{
    const auto& callback = context->callback;
    if (!context->folder || !store::loadStore(*context->folder))
        return finishFolder(*context, StoreUnreadable);
    for (const auto& user : context->folder->users()->records()) {
        if (callback.onUser)
            callback.onUser(std::make_shared<UserHandleImpl>(user));
    }
    finishFolder(*context, LoadOk);
}

} // namespace

// A replay and a folder load never wait for another job: they go to the work pool,
// so that stored photos show while user loads hold the load pool.
void UserHandleImpl::load(LoadUserCallback callback)
{
    auto shared = std::make_shared<LoadUserCallback>(std::move(callback));
    auto ended = [shared] {
        if (shared->onFinish)
            shared->onFinish(LoadOk); // a callback threw: the replay still ends once
    };
    if (!runtime::Runtime::get().post([self = shared_from_this(), shared] { replay(self, *shared); }, ended))
        ended();
}

std::shared_ptr<Controller> loadFolder(std::shared_ptr<store::FolderHandle> folder, LoadFolderCallback callback)
{
    auto controller = std::make_shared<Controller::Impl>();
    auto context = std::make_shared<FolderLoadContext>(controller, std::move(folder), std::move(callback));
    // A callback that throws ends the folder load; onFinish is still called once.
    auto ended = [context] { finishFolder(*context, LoadOk); };
    if (!runtime::Runtime::get().post([context] { runFolderLoad(context); }, ended))
        runFolderLoad(context); // no worker to be had: read it here
    return std::make_shared<Controller>(controller);
}

} // namespace brevane::load
