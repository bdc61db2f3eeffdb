#pragma once

#include <string>
#include <vector>

namespace brevane::sync {

enum class Command { None, Follow, Update, List, Unfollow, Help, Version };

struct SyncOptions {
    Command command = Command::None;
    std::vector<std::string> names; // user names or page addresses, as given
    std::string output;             // empty: the default output folder
    std::string viewer;             // empty: GLIMMET_VIEWER_BASE, else the built-in site
    bool quiet = false;
};

struct ParsedArguments {
    SyncOptions options;
    std::string error; // non-empty: bad usage, and what is wrong
};

// The arguments after the program name. --help and --version win over everything else.
ParsedArguments parseArguments(const std::vector<std::string>& arguments);

// The text --help prints, exit codes included.
std::string usageText();
std::string versionText();

} // namespace brevane::sync
