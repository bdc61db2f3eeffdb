#include "cli/sync/output_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>

namespace brevane::sync {
namespace {

namespace fs = std::filesystem;

class OutputFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "glimmet-sync-home-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        home_ = pattern;
        env_["HOME"] = home_.string();
    }
    void TearDown() override { fs::remove_all(home_); }

    void writeDirs(const fs::path& configHome, const std::string& text)
    {
        fs::create_directories(configHome);
        std::ofstream(configHome / "user-dirs.dirs") << text;
    }

    GetEnv getEnv()
    {
        return [this](const char* name) -> const char* {
            const auto found = env_.find(name);
            return found == env_.end() ? nullptr : found->second.c_str();
        };
    }

    fs::path home_;
    std::map<std::string, std::string> env_;
};

TEST_F(OutputFolder, FallsBackToPicturesInHome)
{
    EXPECT_EQ(defaultOutputFolder(getEnv()), home_ / "Pictures" / "Glimmet");
}

TEST_F(OutputFolder, ReadsThePicturesEntryOfUserDirs)
{
    struct Case {
        std::string text;
        fs::path expected;
    };
    const Case cases[] = {
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home_ / "Bilder"},
        {"XDG_PICTURES_DIR=\"/srv/photos/\"\n", "/srv/photos"},
        {"XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", home_ / "b"}, // the last one wins
        {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", home_ / "Pictures"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        writeDirs(home_ / ".config", c.text);
        EXPECT_EQ(picturesFolder(getEnv()), c.expected);
    }
}

TEST_F(OutputFolder, HonoursXdgConfigHome)
{
    writeDirs(home_ / ".config", "XDG_PICTURES_DIR=\"$HOME/ignored\"\n");
    writeDirs(home_ / "cfg", "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n");
    env_["XDG_CONFIG_HOME"] = (home_ / "cfg").string();
    EXPECT_EQ(defaultOutputFolder(getEnv()), home_ / "Fotos" / "Glimmet");
}

TEST(AbsoluteFolder, MakesTheSamePathForTheSameFolder)
{
    EXPECT_EQ(absoluteFolder("/a/b/"), fs::path("/a/b"));
    EXPECT_EQ(absoluteFolder("/a/./c/../b"), fs::path("/a/b"));
    EXPECT_EQ(absoluteFolder("rel"), fs::current_path() / "rel");
    EXPECT_EQ(absoluteFolder("/"), fs::path("/"));
}

} // namespace
} // namespace brevane::sync
