/*
 * Replays the stored fuzz inputs through each harness as parameterized tests. Each regular file
 * under corpus/<name> and regressions/<name>, below GLIMMET_FUZZ_INPUTS, is read whole and passed
 * to the harness inside a death-test child that must exit with code 0. Every target needs at least
 * one corpus seed, but may have no regressions.
 */
#include "fuzz/harness/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Target {
    const char* name; // folder under fuzz/regressions and fuzz/corpus
    void (*harness)(const std::uint8_t*, std::size_t);
};

// Each name also becomes the test's name suffix through the generator at the end.
const Target targets[] = {
    {"scrape", brevane::fuzz::scrapePage},
    {"store", brevane::fuzz::readStore},
    {"snapshot", brevane::fuzz::readSnapshot},
    {"notification", brevane::fuzz::readNotificationFeed},
    {"advertisement", brevane::fuzz::readAdvertisementFeed},
    {"http_response", brevane::fuzz::readHttpResponse},
};

// A missing folder gives an empty list; sorting keeps the replay order stable.
std::vector<fs::path> inputs(const std::string& kind, const std::string& target)
{
    std::vector<fs::path> files;
    const fs::path folder = fs::path(GLIMMET_FUZZ_INPUTS) / kind / target;
    if (fs::is_directory(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file())
                files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string bytesOf(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class Replay : public testing::TestWithParam<Target> {
protected:
    // Each input in a child process: a broken promise aborts, and the failure names the file.
    static void replay(const std::vector<fs::path>& files, void (*harness)(const std::uint8_t*, std::size_t))
    {
        for (const auto& file : files) {
            const std::string bytes = bytesOf(file);
            // Any abort, crash or other exit code fails the check; the empty pattern accepts any
            // stderr, and the streamed path names the input.
            EXPECT_EXIT(
                {
                    harness(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
                    std::exit(0);
                },
                testing::ExitedWithCode(0), "")
                << file;
        }
    }
};

TEST_P(Replay, SeedsPassTheHarness)
{
    const auto files = inputs("corpus", GetParam().name);
    ASSERT_FALSE(files.empty()) << "no seeds for " << GetParam().name;
    replay(files, GetParam().harness);
}

TEST_P(Replay, KeptFindingsStayFixed)
{
    // An empty regressions folder passes with nothing replayed.
    replay(inputs("regressions", GetParam().name), GetParam().harness);
}

INSTANTIATE_TEST_SUITE_P(Fuzz, Replay, testing::ValuesIn(targets),
                         [](const testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

} // namespace
