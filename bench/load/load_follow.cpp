// Follows one user into an empty folder and waits until every download has finished.
// Prints one line: seconds photos saves store_bytes_written final_store_bytes.
// Usage: glimmet-load-follow <folder> <user>; the site comes from GLIMMET_VIEWER_BASE.
#include "downloader/instagram/folder_handle.h"
#include "downloader/instagram/load_user.h"
#include "downloader/instagram/store_saver.h"
#include "downloader/instagram/text.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

int main(int argc, char** argv)
{
    namespace ig = brevane::downloader::instagram;
    if (argc != 3) {
        std::fprintf(stderr, "usage: glimmet-load-follow <folder> <user>\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    auto folder = ig::createFolderHandle(out.wstring());
    std::atomic<int> photos{0};
    std::atomic<int> status{-1};
    ig::LoadUserCallback callback;
    callback.onPhoto = [&](const std::shared_ptr<ig::Photo>&) { ++photos; };
    callback.onFinish = [&](int s) { status = s; };

    const auto start = std::chrono::steady_clock::now();
    ig::loadUser(folder, argv[2], callback);
    // The load's context goes when its walk and its last download are over.
    while (status < 0 || ig::runningUserLoads() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ig::flushStoreSaves();
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;

    const auto stats = ig::storeSaveStats();
    std::printf("%.3f %d %llu %llu %llu\n", seconds.count(), photos.load(),
                static_cast<unsigned long long>(stats.saves), static_cast<unsigned long long>(stats.bytesWritten),
                static_cast<unsigned long long>(std::filesystem::file_size(out / ig::storeFileName)));
    return status == ig::LoadOk ? 0 : 1;
}
