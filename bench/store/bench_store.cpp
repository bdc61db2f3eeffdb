// saveStore and loadStore with 1,000, 10,000 and 100,000 photos: time, file size and
// peak memory, against writing and reading the same bytes raw; and the direct read of
// the store text against the archive reader's read of it. Each case runs in a child
// process so that its peak memory is its own.
#include "bench/support/bench_photo.h"
#include "core/store/folder_handle.h"
#include "core/store/photo_places.h"
#include "core/store/store_archive.h"
#include "testing/oracles/store_archive_reader.h"
#include "core/store/store_reader.h"
#include "core/store/users.h"
#include "core/common/utf8.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace brevane::store;
using namespace brevane::oracles;

namespace {

double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Adds one user per 500 photos, the last user holding what is left, until the count is reached:
// 1,000 gives 2 full users, and 1,200 would give 3, the third with 200. Each photo gets its paths
// from PhotoPlaces, but no file is written.
void fill(FolderHandle& handle, int photos)
{
    const int perUser = 500;
    for (int u = 0; u * perUser < photos; ++u) {
        const std::string name = "user_" + std::to_string(u);
        auto impl = std::make_shared<User::Impl>(name, "http://viewer.glimmet.example/n/" + name + "/");
        handle.users()->append(impl);
        for (int p = 0; p < perUser && u * perUser + p < photos; ++p) {
            const brevane::site::PhotoDesc d =
                benchPhoto(name, u, p, "http://viewer.glimmet.example", "http://img.glimmet.example/");
            const PhotoPlaces places(handle.folder(), name);
            // Thumbnail files are left out: this measures the store itself.
            const std::string id(d.id);
            impl->addPhoto(std::make_shared<Photo::Impl>(d, nullptr, places.thumbnailFile(id), places.pictureFile(id)));
        }
    }
}

void rawWrite(const std::filesystem::path& path, const std::string& text)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (::write(fd, text.data(), text.size()) < 0)
        std::perror("write");
    ::fsync(fd);
    ::close(fd);
}

// Runs the work in a child; returns its peak resident memory in MiB.
double inChild(const std::function<void()>& work)
{
    // Flushing before fork keeps text that is still buffered from being written twice, once by
    // each process.
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        work();
        // _exit does not flush stdio, so the child's part of the row is flushed here. _exit also
        // skips the exit handlers and destructors of the state copied from the parent.
        std::fflush(stdout);
        ::_exit(0);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    // ru_maxrss is in KiB on Linux, so this gives MiB for the child alone.
    return usage.ru_maxrss / 1024.0;
}

} // namespace

int main()
{
    const auto folder = std::filesystem::temp_directory_path() / ("glimmet-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto store = folder / ".glimmet.xml";
    std::printf("%8s %10s %10s %10s %8s %10s %10s %8s %10s %10s %8s %9s %9s\n", "photos", "file KiB", "save ms",
                "raw w ms", "ratio", "load ms", "raw r ms", "ratio", "direct ms", "archive ms", "ratio", "save MiB",
                "load MiB");
    for (const int photos : {1000, 10000, 100000}) {
        // Each row is printed in pieces: first the save child, then the load child, then the peaks
        // from the parent. inChild waits for each child, so the pieces come in order.
        const double savePeak = inChild([&] {
            auto handle = createFolderHandle(folder);
            fill(*handle, photos);
            const double t0 = now();
            saveStore(*handle);
            const double save = now() - t0;
            std::ifstream in(store, std::ios::binary);
            std::stringstream content;
            content << in.rdbuf();
            const std::string text = content.str();
            const double t1 = now();
            // The raw file written here is the one the load child reads back. The save child has
            // ended before the load child starts.
            rawWrite(folder / "raw", text);
            const double raw = now() - t1;
            std::printf("%8d %10.0f %10.1f %10.1f %8.1f ", photos, text.size() / 1024.0, save * 1e3, raw * 1e3,
                        save / raw);
        });
        const double loadPeak = inChild([&] {
            // A fresh handle in a fresh process, so the load's peak holds nothing left from the
            // save.
            auto handle = createFolderHandle(folder);
            const double t0 = now();
            const bool ok = loadStore(*handle);
            const double load = now() - t0;
            const double t1 = now();
            std::ifstream in(folder / "raw", std::ios::binary);
            std::stringstream content;
            content << in.rdbuf();
            // The raw read only copies the file into memory and does no parsing.
            const double raw = now() - t1;
            std::printf("%10.1f %10.1f %8.1f ", load * 1e3, raw * 1e3, load / raw);
            if (!ok)
                std::printf("(load failed) ");
            const std::string text = content.str();
            // Each reader gets its own Users, so neither starts from what the other read.
            Users direct, viaArchive;
            const double t2 = now();
            const bool directOk = readStoreText(text, direct);
            const double t3 = now();
            const bool archiveOk = readStoreTextWithArchive(text, viaArchive);
            const double t4 = now();
            // A ratio below 1 means the direct read was faster than the archive reader.
            std::printf("%10.1f %10.1f %8.2f ", (t3 - t2) * 1e3, (t4 - t3) * 1e3, (t3 - t2) / (t4 - t3));
            if (!directOk || !archiveOk)
                std::printf("(read failed) ");
        });
        std::printf("%9.1f %9.1f\n", savePeak, loadPeak);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
