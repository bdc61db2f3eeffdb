#pragma once

#include "core/store/folder_handle.h"
#include "core/http/controller.h"

#include <atomic>
#include <functional>
#include <memory>

namespace brevane::load {

// Counts the contexts alive, in all and in their folder: a user load's context lives
// until its walk has ended and its last photo download has reported.
void loadContextCreated(const std::shared_ptr<store::FolderHandle>& folder);
// Called as a context dies; a changed store is saved at once.
void loadContextReleased(const std::shared_ptr<store::FolderHandle>& folder, bool storeChanged);

// One per load, shared by the load thread and the download handlers it starts.
template <class Callback> struct LoadContext {
    LoadContext(std::shared_ptr<Controller::Impl> controller, std::shared_ptr<store::FolderHandle> folder,
                Callback callback)
        : controller(std::move(controller)), folder(std::move(folder)), callback(std::move(callback))
    {
        loadContextCreated(this->folder);
    }
    ~LoadContext() { loadContextReleased(folder, storeChanged); }
    LoadContext(const LoadContext&) = delete;
    LoadContext& operator=(const LoadContext&) = delete;

    bool stopped() const { return controller->isStopped(); }
    // The same question for a fetch to ask while it waits, on whatever thread.
    std::function<bool()> stopCheck() const
    {
        return [controller = controller] { return controller->isStopped(); };
    }

    std::shared_ptr<Controller::Impl> controller;
    std::shared_ptr<store::FolderHandle> folder; // may be null: nothing is stored
    Callback callback;
    std::atomic<bool> storeChanged{false}; // something the store holds was added or finished
    std::atomic<bool> finished{false};     // onFinish has been called
};

} // namespace brevane::load
