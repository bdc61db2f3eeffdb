// Follows (or, when the folder holds a store, updates) one user and waits to be killed:
// argv[1] folder, argv[2] name. The site's address comes from GLIMMET_VIEWER_BASE.
#include "core/load/output_folder.h"
#include "core/store/snapshot_file.h"

#include <chrono>
#include <filesystem>
#include <thread>

int main(int argc, char** argv)
{
    namespace store = brevane::store;
    namespace load = brevane::load;
    if (argc != 3)
        return 2;
    // A snapshot at every rewrite of the store, so that kills land in its writes too.
    store::setSnapshotThreshold(0);
    // As the program does at start: the stored users first, so the load updates the
    // stored record instead of starting a new one. No store yet is a first follow.
    load::OutputFolder folder{std::filesystem::path(argv[1])};
    if (folder.open("load_kill_child", false) != load::OutputFolder::Opened::Ready)
        return 3;
    folder.readStore();
    folder.follow(argv[2], {});
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}
