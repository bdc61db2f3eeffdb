// Follows (or, when the folder holds a store, updates) one user and waits to be killed:
// argv[1] folder, argv[2] name. The site's address comes from GLIMMET_VIEWER_BASE.
#include "core/store/folder_handle.h"
#include "core/load/load_user.h"

#include <chrono>
#include <filesystem>
#include <thread>

int main(int argc, char** argv)
{
    namespace core = brevane::core;
    if (argc != 3)
        return 2;
    auto folder = core::createFolderHandle(std::filesystem::path(argv[1]));
    // As the program does at start: the stored users first, so the load updates the
    // stored record instead of starting a new one. No store yet is a first follow.
    core::loadStore(*folder);
    core::loadUser(folder, argv[2], {});
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}
