// Follows or updates users into an output folder one after the other, as glimmet-sync
// does, then ends without a word to the disk beyond what the program asked for:
// argv[1] folder, then actions "follow:<name>" or "update:<name>". The site's address
// comes from GLIMMET_VIEWER_BASE. Exit 0 when every load ran whole and all settled.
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
#include <vector>

namespace {

int run(const std::filesystem::path& path, const std::vector<std::string>& actions)
{
    namespace store = brevane::store;
    namespace load = brevane::load;
    // A snapshot at every rewrite of the store, so that cuts land in its writes too.
    store::setSnapshotThreshold(0);
    load::OutputFolder folder{path};
    if (folder.open("powercut_child", false) != load::OutputFolder::Opened::Ready)
        return 3;
    // False for a folder with no store yet, too.
    if (!folder.readStore() && std::filesystem::exists(path / ".glimmet.xml"))
        return 4;
    for (const auto& action : actions) {
        const auto colon = action.find(':');
        const std::string name = action.substr(colon + 1);
        std::promise<int> finished;
        load::LoadUserCallback callback;
        callback.onFinish = [&finished](int status) { finished.set_value(status); };
        if (action.starts_with("follow:")) {
            folder.follow(name, callback);
        } else {
            const auto user = folder.handle()->users()->find(name);
            if (!user)
                return 5;
            folder.update(user, callback);
        }
        auto status = finished.get_future();
        if (status.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
            return 6;
        if (const int ended = status.get(); ended != load::LoadOk)
            return 10 + ended;
    }
    if (!folder.waitUntilIdle(std::chrono::seconds(60)))
        return 7;
    folder.close();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const int code = run(argv[1], std::vector<std::string>(argv + 2, argv + argc));
    // Pool workers are detached: the process ends without running destructors under them.
    std::fflush(nullptr);
    std::_Exit(code);
}
