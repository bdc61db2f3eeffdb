// 300 pictures of 200 KB from the sample site: startDownload against wget and aria2c
// fetching the same address list from the same site in the same run. Wall times, best of
// several rounds, and their ratios.
#include "core/http/download_service.h"
#include "testing/sample-site/sample_site.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kPictures = 300;

// Starts one download per address into dir, named by its index, then blocks until each has
// reported an end state. The seconds run from before the first start to the last end, so they
// cover the whole batch.
double ourRun(const std::vector<std::string>& urls, const fs::path& dir)
{
    auto service = brevane::http::createDownloadService();
    std::mutex mutex;
    std::condition_variable done;
    int finished = 0;
    int failed = 0;
    const auto start = Clock::now();
    for (std::size_t i = 0; i < urls.size(); ++i) {
        brevane::http::DownloadCallbacks callbacks;
        // Every state but Started counts as an end, and the wait below ends only when the ends
        // reach the address count, so it relies on one end state per download.
        callbacks.stateChanged = [&](brevane::http::DownloadState state) {
            if (state == brevane::http::Started)
                return;
            std::lock_guard lock(mutex);
            ++finished;
            // The comparison adds 1 for any end other than Finished.
            failed += state != brevane::http::Finished;
            done.notify_all();
        };
        brevane::http::startDownload(service, urls[i], (dir / (std::to_string(i) + ".jpg")).wstring(), callbacks);
    }
    std::unique_lock lock(mutex);
    // The predicate form rechecks the count after spurious wakeups, and returns at once if every
    // download ended before the wait began.
    done.wait(lock, [&] { return finished == static_cast<int>(urls.size()); });
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (failed)
        std::cerr << failed << " downloads failed\n";
    return seconds;
}

double toolRun(const std::string& command)
{
    const auto start = Clock::now();
    // The time covers starting the shell as well as the tool. A failing command is reported, but
    // its time is still returned and can become the best.
    const int rc = std::system(command.c_str());
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (rc != 0)
        std::cerr << "command failed (" << rc << "): " << command << "\n";
    return seconds;
}

bool have(const char* tool)
{
    // command -v exits with 0 only when the shell finds the tool; its output is discarded.
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    // There is always at least one round: a missing count gives 3, and zero, a negative number or
    // a non-number gives 1.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    sample_site::SampleSite site({{{"bench", kPictures}}, 20, 0, 1, 0});
    site.start();
    const fs::path root = fs::temp_directory_path() / ("glimmet-bench-" + std::to_string(::getpid()));
    fs::create_directories(root);
    std::vector<std::string> urls;
    {
        // The stream lives in this block, so the list is flushed and closed before wget and aria2c
        // read it.
        std::ofstream list(root / "urls.txt");
        for (const auto& id : site.photoIds("bench")) {
            urls.push_back(site.base() + site.largePicturePath(id));
            list << urls.back() << "\n";
        }
    }
    const std::string list = (root / "urls.txt").string();

    double ours = 1e9, wget = 1e9, aria = 1e9;
    const bool hasWget = have("wget"), hasAria = have("aria2c");
    for (int round = 0; round < rounds; ++round) {
        const fs::path a = root / "ours", b = root / "wget", c = root / "aria2c";
        for (const auto& d : {a, b, c}) {
            // Each round empties the three folders, so no tool meets files left by the round
            // before.
            fs::remove_all(d);
            fs::create_directories(d);
        }
        ours = std::min(ours, ourRun(urls, a));
        if (hasWget)
            wget = std::min(wget, toolRun("wget -q -i " + list + " -P " + b.string()));
        if (hasAria)
            aria = std::min(aria, toolRun("aria2c -q -j6 --allow-overwrite=true --file-allocation=none -i " + list +
                                          " -d " + c.string()));
    }
    std::cout << kPictures << " pictures of " << site.largePictureBytes(site.photoIds("bench")[0]).size()
              << " bytes, best of " << rounds << " rounds\n";
    std::cout << "startDownload: " << ours << " s\n";
    if (hasWget)
        std::cout << "wget -q -i:    " << wget << " s  (ours / wget = " << ours / wget << ")\n";
    else
        std::cout << "wget not installed\n";
    if (hasAria)
        std::cout << "aria2c -j6 -i: " << aria << " s  (ours / aria2c = " << ours / aria << ")\n";
    else
        std::cout << "aria2c not installed\n";
    fs::remove_all(root);
    return 0;
}
