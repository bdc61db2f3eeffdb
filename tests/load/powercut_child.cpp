// Follows or updates one user into an output folder as glimmet-sync does, then ends
// without a word to the disk beyond what the program asked for: argv[1] folder,
// argv[2] name, argv[3] "follow" or "update". The site's address comes from
// GLIMMET_VIEWER_BASE. Exit 0 when the load ran whole and everything settled.
#include "core/load/load_status.h"
#include "core/load/output_folder.h"
#include "core/store/snapshot_file.h"
#include "core/store/users.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>

namespace {

int run(const std::filesystem::path& path, const std::string& name, const std::string& mode)
{
    namespace store = brevane::store;
    namespace load = brevane::load;
    // A snapshot at every rewrite of the store, so that cuts land in its writes too.
    store::setSnapshotThreshold(0);
    load::OutputFolder folder{path};
    if (folder.open("powercut_child", false) != load::OutputFolder::Opened::Ready)
        return 3;
    // False for a folder with no store yet, too.
    if (!folder.readStore() && mode != "follow")
        return 4;
    std::promise<int> finished;
    load::LoadUserCallback callback;
    callback.onFinish = [&finished](int status) { finished.set_value(status); };
    if (mode == "follow") {
        folder.follow(name, callback);
    } else {
        const auto user = folder.handle()->users()->find(name);
        if (!user)
            return 5;
        folder.update(user, callback);
    }
    auto status = finished.get_future();
    if (status.wait_for(std::chrono::seconds(60)) != std::future_status::ready ||
        !folder.waitUntilIdle(std::chrono::seconds(60)))
        return 6;
    folder.close();
    const int ended = status.get();
    return ended == load::LoadOk ? 0 : 10 + ended;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    const int code = run(argv[1], argv[2], argv[3]);
    // Pool workers are detached: the process ends without running destructors under them.
    std::fflush(nullptr);
    std::_Exit(code);
}
