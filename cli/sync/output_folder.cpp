#include "cli/sync/output_folder.h"

#include <fstream>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace brevane::sync {
namespace {

std::string homeFolder(const GetEnv& getEnv)
{
    if (const char* home = getEnv("HOME"); home && *home)
        return home;
    // cron and systemd normally set HOME; the password database knows it otherwise.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return "/";
}

// The value of XDG_<key>_DIR in user-dirs.dirs; the last line naming it wins.
std::string userDir(const std::filesystem::path& file, const std::string& key, const std::string& home)
{
    std::ifstream in(file);
    const std::string prefix = "XDG_" + key + "_DIR=";
    std::string line;
    std::string result;
    while (std::getline(in, line)) {
        if (line.rfind(prefix, 0) != 0)
            continue;
        std::string value = line.substr(prefix.size());
        if (value.size() > 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (value.rfind("$HOME", 0) == 0)
            value = home + value.substr(5);
        if (value.size() > 1 && value.back() == '/')
            value.pop_back();
        result = value;
    }
    return result;
}

} // namespace

std::filesystem::path picturesFolder(const GetEnv& getEnv)
{
    const std::string home = homeFolder(getEnv);
    std::filesystem::path config = home + "/.config";
    if (const char* xdg = getEnv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        config = xdg;
    const std::string pictures = userDir(config / "user-dirs.dirs", "PICTURES", home);
    if (!pictures.empty())
        return pictures;
    return home + "/Pictures";
}

std::filesystem::path defaultOutputFolder(const GetEnv& getEnv)
{
    return picturesFolder(getEnv) / "Glimmet";
}

std::filesystem::path absoluteFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(folder, error);
    if (error)
        path = folder;
    path = path.lexically_normal();
    // "/a/b/" names the same folder as "/a/b"; the store's paths must not differ.
    if (path.has_relative_path() && !path.has_filename())
        path = path.parent_path();
    return path;
}

} // namespace brevane::sync
