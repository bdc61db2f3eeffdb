#include "core/common/pictures_folder.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <pwd.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace brevane::common {
namespace {

namespace fs = std::filesystem;

// Lexically normal, without a trailing slash: "$HOME/Bilder/" and "$HOME/Bilder" are
// one folder, and the home compares equal however HOME was written.
fs::path normal(const fs::path& path)
{
    fs::path result = path.lexically_normal();
    if (result.has_relative_path() && !result.has_filename())
        result = result.parent_path();
    return result;
}

fs::path homeFolder(const GetEnv& getEnv)
{
    if (const char* home = getEnv("HOME"); home && *home)
        return home;
    // cron and systemd normally set HOME; the password database knows it otherwise.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        *found->pw_dir)
        return found->pw_dir;
    return "/";
}

void skipBlanks(std::string_view& text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
}

// The folder a line of user-dirs.dirs gives `name`, or nothing when the line is about
// another name or is not one of the two forms xdg-user-dirs writes: name="$HOME/…" or
// name="/…", blanks allowed around the name and the '=', a backslash escaping the
// character after it. "$HOME" alone is the home. An unclosed quote is a line cut short
// and is passed over like any other malformed line.
std::optional<std::string> lineValue(std::string_view line, std::string_view name, const std::string& home)
{
    skipBlanks(line);
    if (!line.starts_with(name))
        return std::nullopt;
    line.remove_prefix(name.size());
    skipBlanks(line);
    if (!line.starts_with('='))
        return std::nullopt;
    line.remove_prefix(1);
    skipBlanks(line);
    if (!line.starts_with('"'))
        return std::nullopt;
    line.remove_prefix(1);
    std::string value;
    if (line.starts_with("$HOME")) {
        line.remove_prefix(5);
        if (!line.starts_with('/') && !line.starts_with('"'))
            return std::nullopt; // "$HOMEPAGE/…" names no folder of ours
        value = home;
    } else if (!line.starts_with('/')) {
        return std::nullopt; // relative to what the reader cannot know
    }
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"')
            return value;
        if (c == '\\' && i + 1 < line.size())
            c = line[++i];
        value += c;
    }
    return std::nullopt;
}

// The last well-formed line naming XDG_PICTURES_DIR wins, as in xdg-user-dirs' reader.
std::optional<fs::path> userDirsPictures(const fs::path& file, const fs::path& home)
{
    std::ifstream in(file);
    std::optional<fs::path> result;
    std::string line;
    while (std::getline(in, line))
        if (auto value = lineValue(line, "XDG_PICTURES_DIR", home.native()))
            result = std::move(*value);
    return result;
}

} // namespace

const char* processEnv(const char* name)
{
    return std::getenv(name);
}

fs::path picturesFolder(const GetEnv& getEnv)
{
    const fs::path home = normal(homeFolder(getEnv));
    fs::path config = home / ".config";
    // The base directory rules ignore a relative XDG_CONFIG_HOME.
    if (const char* xdg = getEnv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        config = xdg;
    if (auto pictures = userDirsPictures(config / "user-dirs.dirs", home)) {
        fs::path folder = normal(*pictures);
        // xdg-user-dirs turns a folder off by pointing it at the home.
        if (folder != home)
            return folder;
    }
    return home / "Pictures";
}

fs::path defaultOutputFolder(const GetEnv& getEnv)
{
    return picturesFolder(getEnv) / "Glimmet";
}

} // namespace brevane::common
