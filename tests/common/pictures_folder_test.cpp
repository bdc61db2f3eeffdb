/*
 * Tests picturesFolder, which resolves the user's pictures folder from a user-dirs.dirs file and
 * otherwise gives Pictures under the home. The fixture gives each test a fresh temporary home and
 * a map that serves as the environment through the GetEnv callback, so the process's real HOME and
 * XDG variables are not read. The table cases cover which file syntax is accepted and which is
 * rejected, when XDG_CONFIG_HOME is used instead of the home's .config, and where the home comes
 * from when HOME is unset or empty.
 */
#include "core/common/pictures_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using brevane::common::GetEnv;
using brevane::common::picturesFolder;

// Each test gets a home of its own and an environment of its own; nothing reads the real
// ones. The process runs in the "C" locale (nothing calls setlocale), so the non-ASCII
// cases hold under LANG=C.
class PicturesFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "glimmet-pictures-XXXXXX").string();
        // mkdtemp fills in the XXXXXX inside the string's own buffer, so afterwards pattern names
        // the folder it created.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        home_ = pattern;
        // With HOME set to the temporary home, both "$HOME" in the file and the Pictures default
        // resolve inside it.
        env_["HOME"] = home_.native();
    }
    void TearDown() override { fs::remove_all(home_); }

    // Writes user-dirs.dirs into `folder`, with each "%h" replaced by the home.
    void writeDirs(const fs::path& folder, std::string text)
    {
        // Lets a case spell the home as an absolute path: "%h/" becomes the temporary home
        // followed by a slash.
        for (auto at = text.find("%h"); at != std::string::npos; at = text.find("%h", at))
            text.replace(at, 2, home_.native());
        fs::create_directories(folder);
        std::ofstream(folder / "user-dirs.dirs") << text;
    }

    GetEnv getEnv()
    {
        // Returns nullptr for a name absent from env_, as getenv does for an unset variable; the
        // pointer refers into the map entry.
        return [this](const char* name) -> const char* {
            const auto found = env_.find(name);
            return found == env_.end() ? nullptr : found->second.c_str();
        };
    }

    fs::path home_;
    std::map<std::string, std::string> env_;
};

TEST_F(PicturesFolder, ReadsTheFormsUserDirsTakes)
{
    struct Case {
        const char* name;
        std::optional<std::string> dirs; // ~/.config/user-dirs.dirs; none: no file
        fs::path expected;               // relative: under the home
    };
    // Every rejected form, and every value that names the home itself, expects Pictures. Accepted
    // values are unquoted and unescaped, and their trailing slashes and dot segments are dropped.
    const Case cases[] = {
        {"no file", std::nullopt, "Pictures"},
        {"empty file", "", "Pictures"},
        {"$HOME, quoted", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "Bilder"},
        {"as xdg-user-dirs writes it",
         "# This file is written by xdg-user-dirs-update\n"
         "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_VIDEOS_DIR=\"$HOME/Videos\"\n",
         "Bilder"},
        {"absolute", "XDG_PICTURES_DIR=\"/srv/photos\"\n", "/srv/photos"},
        {"no newline at the end", "XDG_PICTURES_DIR=\"$HOME/Bilder\"", "Bilder"},
        {"trailing slash", "XDG_PICTURES_DIR=\"$HOME/Bilder/\"\n", "Bilder"},
        {"trailing slashes, absolute", "XDG_PICTURES_DIR=\"/srv/photos//\"\n", "/srv/photos"},
        {"dots", "XDG_PICTURES_DIR=\"$HOME/./old/../Bilder\"\n", "Bilder"},
        {"non-ASCII", "XDG_PICTURES_DIR=\"$HOME/Изображения\"\n", "Изображения"},
        {"non-ASCII, absolute", "XDG_PICTURES_DIR=\"/srv/写真\"\n", "/srv/写真"},
        {"escapes", "XDG_PICTURES_DIR=\"$HOME/My \\\"Best\\\" \\$1 a\\\\b\"\n", "My \"Best\" $1 a\\b"},
        {"blanks around the name and =", " \tXDG_PICTURES_DIR = \"$HOME/Bilder\"\n", "Bilder"},
        {"text after the closing quote", "XDG_PICTURES_DIR=\"$HOME/Bilder\" # mine\n", "Bilder"},
        {"missing key", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", "Pictures"},
        {"longer key", "XDG_PICTURES_DIRS=\"$HOME/Bilder\"\nXDG_OLD_PICTURES_DIR=\"$HOME/Old\"\n", "Pictures"},
        {"lower case key", "xdg_pictures_dir=\"$HOME/Bilder\"\n", "Pictures"},
        {"comment only", "# XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "Pictures"},
        {"comment after the key",
         "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n#XDG_PICTURES_DIR=\"$HOME/Old\"\n  # XDG_PICTURES_DIR=\"/old\"\n",
         "Bilder"},
        {"repeated key: the last wins", "XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"/srv/b\"\n", "/srv/b"},
        {"repeated key, the last malformed", "XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=b\n", "a"},
        {"$HOME alone: turned off", "XDG_PICTURES_DIR=\"$HOME\"\n", "Pictures"},
        {"$HOME/: turned off", "XDG_PICTURES_DIR=\"$HOME/\"\n", "Pictures"},
        {"the home, absolute: turned off", "XDG_PICTURES_DIR=\"%h/\"\n", "Pictures"},
        {"turned off after a folder", "XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/\"\n", "Pictures"},
        {"unquoted", "XDG_PICTURES_DIR=$HOME/Bilder\n", "Pictures"},
        {"unquoted, absolute", "XDG_PICTURES_DIR=/srv/photos\n", "Pictures"},
        {"single quotes", "XDG_PICTURES_DIR='$HOME/Bilder'\n", "Pictures"},
        {"unclosed quote", "XDG_PICTURES_DIR=\"$HOME/Bilder\n", "Pictures"},
        {"empty value", "XDG_PICTURES_DIR=\"\"\n", "Pictures"},
        {"relative", "XDG_PICTURES_DIR=\"Bilder\"\n", "Pictures"},
        {"tilde", "XDG_PICTURES_DIR=\"~/Bilder\"\n", "Pictures"},
        {"$HOME run into a name", "XDG_PICTURES_DIR=\"$HOMEBilder\"\n", "Pictures"},
        {"${HOME}", "XDG_PICTURES_DIR=\"${HOME}/Bilder\"\n", "Pictures"},
        {"no =", "XDG_PICTURES_DIR \"$HOME/Bilder\"\n", "Pictures"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's file; for "no file" the .config folder stays absent.
        fs::remove_all(home_ / ".config");
        if (c.dirs)
            writeDirs(home_ / ".config", *c.dirs);
        // Compared as text: the stores keep paths as written, and fs::path equality would
        // let "a//b" pass for "a/b".
        EXPECT_EQ(picturesFolder(getEnv()).native(), (home_ / c.expected).native());
    }
}

TEST_F(PicturesFolder, LooksInXdgConfigHomeOnlyWhenItIsAbsolute)
{
    // Different folders in the two files show which location the lookup used.
    writeDirs(home_ / ".config", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    writeDirs(home_ / "cfg", "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n");
    struct Case {
        const char* name;
        std::optional<std::string> xdgConfigHome;
        fs::path expected;
    };
    // Only an absolute XDG_CONFIG_HOME is used, and an empty or relative one falls back to
    // .config. An absolute one without the file gives Pictures and does not fall back.
    const Case cases[] = {
        {"unset", std::nullopt, "Bilder"},
        {"empty", "", "Bilder"},
        {"relative", "cfg", "Bilder"},
        {"absolute", (home_ / "cfg").native(), "Fotos"},
        {"absolute, no file there", (home_ / "nothing").native(), "Pictures"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        env_.erase("XDG_CONFIG_HOME");
        if (c.xdgConfigHome)
            env_["XDG_CONFIG_HOME"] = *c.xdgConfigHome;
        EXPECT_EQ(picturesFolder(getEnv()).native(), (home_ / c.expected).native());
    }
}

TEST_F(PicturesFolder, TakesTheHomeFromHomeElseThePasswordDatabase)
{
    writeDirs(home_ / "cfg", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    // The file is found through XDG_CONFIG_HOME, so it is still read when HOME changes below.
    env_["XDG_CONFIG_HOME"] = (home_ / "cfg").native();
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    // The password database's home is expected whenever HOME is unset or empty.
    const fs::path database = fs::path(entry->pw_dir).lexically_normal();
    struct Case {
        const char* name;
        std::optional<std::string> home;
        fs::path expected;
    };
    // A trailing slash on HOME must not double the slash, and the root gives "/Bilder" rather than
    // "//Bilder"; these are compared as text.
    const Case cases[] = {
        {"set", home_.native(), home_ / "Bilder"},
        {"set, trailing slash", home_.native() + "/", home_ / "Bilder"},
        {"the root", "/", "/Bilder"},
        {"unset", std::nullopt, database / "Bilder"},
        {"empty", "", database / "Bilder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        env_.erase("HOME");
        if (c.home)
            env_["HOME"] = *c.home;
        EXPECT_EQ(picturesFolder(getEnv()).native(), c.expected.native());
    }
}

} // namespace
