// Follows one user into a folder and waits to be killed: argv[1] folder, argv[2] name.
// The site's address comes from GLIMMET_VIEWER_BASE.
#include "downloader/instagram/folder_handle.h"
#include "downloader/instagram/load_user.h"

#include <chrono>
#include <filesystem>
#include <thread>

int main(int argc, char** argv)
{
    namespace ig = brevane::downloader::instagram;
    if (argc != 3)
        return 2;
    auto folder = ig::createFolderHandle(std::filesystem::path(argv[1]).wstring());
    ig::loadUser(folder, argv[2], {});
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}
