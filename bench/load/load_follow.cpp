// Follows one user into an empty folder and waits until every download has finished.
// Prints one line: seconds photos saves store_bytes_written final_store_bytes.
// Usage: glimmet-load-follow <folder> <user>; the site comes from GLIMMET_VIEWER_BASE.
#include "core/store/folder_handle.h"
#include "core/load/load_user.h"
#include "core/store/store_saver.h"
#include "core/common/utf8.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

int main(int argc, char** argv)
{
    namespace store = brevane::store;
    namespace load = brevane::load;
    if (argc != 3) {
        std::fprintf(stderr, "usage: glimmet-load-follow <folder> <user>\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    auto folder = store::createFolderHandle(out);
    std::atomic<int> photos{0};
    std::atomic<int> status{-1};
    load::LoadUserCallback callback;
    callback.onPhoto = [&](const std::shared_ptr<store::Photo>&) { ++photos; };
    callback.onFinish = [&](int s) { status = s; };

    const auto start = std::chrono::steady_clock::now();
    load::loadUser(folder, argv[2], callback);
    // The load's context goes when its walk and its last download are over.
    folder->work().waitUntilIdle();
    store::flushStoreSaves();
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;

    const auto stats = store::storeSaveStats();
    std::printf("%.3f %d %llu %llu %llu\n", seconds.count(), photos.load(),
                static_cast<unsigned long long>(stats.saves), static_cast<unsigned long long>(stats.bytesWritten),
                static_cast<unsigned long long>(std::filesystem::file_size(out / store::storeFileName)));
    return status == load::LoadOk ? 0 : 1;
}
