/*
 * Turns the words after the program name into SyncOptions. Options may appear anywhere among the
 * words, and "--" ends them. The first remaining word names the command and the rest are user
 * names or addresses. Only the first error found is kept. --help and --version then override
 * everything, errors included. After that come the command lookup and a check of how many names
 * the command takes. The file also holds the --help and --version texts.
 */
#include "cli/sync/sync_options.h"

#include "core/http/url.h"

#include <utility>

#ifndef GLIMMET_VERSION
// Used when the build does not define a version.
#define GLIMMET_VERSION "unknown"
#endif

namespace brevane::sync {
namespace {

struct CommandName {
    const char* name;
    Command command;
};

// Looked up by the first word. Help and Version are absent here because they are reached only
// through options.
constexpr CommandName commandNames[] = {
    {"follow", Command::Follow},
    {"update", Command::Update},
    {"list", Command::List},
    {"unfollow", Command::Unfollow},
};

// The options stay at their defaults, so the command is None.
ParsedArguments fail(std::string error)
{
    ParsedArguments result;
    result.error = std::move(error);
    return result;
}

// An empty string means the count fits. Update takes any number, zero included. For example,
// "unfollow a b" gives "unfollow takes exactly one user name".
std::string checkNameCount(const SyncOptions& options)
{
    const std::size_t count = options.names.size();
    switch (options.command) {
    case Command::Follow:
        return count == 0 ? "follow needs at least one user name or address" : "";
    case Command::List:
        return count != 0 ? "list takes no user name" : "";
    case Command::Unfollow:
        return count != 1 ? "unfollow takes exactly one user name" : "";
    default:
        return "";
    }
}

} // namespace

ParsedArguments parseArguments(const std::vector<std::string>& arguments)
{
    SyncOptions options;
    bool help = false;
    bool version = false;
    bool optionsEnded = false;
    std::string error;
    std::vector<std::string> words;
    // The folder is stored even when it is empty, but the error is recorded only if none came
    // earlier, so the first problem is the one shown.
    auto setOutput = [&](const std::string& folder) {
        if (folder.empty() && error.empty())
            error = "the output folder is empty";
        options.output = folder;
    };
    // Accepts only an http or https address with no query and no fragment. An address that carries
    // a query is rejected with its text quoted.
    auto setViewer = [&](const std::string& base) {
        const auto url = http::Url::tryParse(base);
        if (error.empty() &&
            (!url || (url->scheme != "http" && url->scheme != "https") || url->hasQuery || !url->fragment.empty()))
            error = "the viewer site must be an http:// or https:// address: " + base;
        options.viewer = base;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        // Empty strings, a lone "-" and everything after "--" are words. That lets "follow --
        // -name" pass a name that starts with a dash.
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            words.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--version") {
            version = true;
        } else if (arg == "--quiet" || arg == "-q") {
            options.quiet = true;
        } else if (arg == "--output" || arg == "-o") {
            // The following argument is taken as the folder even if it starts with a dash. A
            // trailing "-o" has no argument and is an error.
            if (i + 1 < arguments.size())
                setOutput(arguments[++i]);
            else if (error.empty())
                error = arg + " needs a folder";
        } else if (arg.rfind("--output=", 0) == 0) {
            // 9 is the length of "--output="; "--viewer=" below is also 9 characters.
            setOutput(arg.substr(9));
        } else if (arg == "--viewer") {
            if (i + 1 < arguments.size())
                setViewer(arguments[++i]);
            else if (error.empty())
                error = arg + " needs an address";
        } else if (arg.rfind("--viewer=", 0) == 0) {
            setViewer(arg.substr(9));
        } else if (error.empty()) {
            error = "unknown option " + arg;
        }
    }
    // Checked before errors, so "--help --bogus" still prints help. When both are given, help wins
    // over version.
    if (help || version) {
        ParsedArguments result;
        result.options.command = help ? Command::Help : Command::Version;
        return result;
    }
    if (!error.empty())
        return fail(error);
    if (words.empty())
        return fail("no command given");
    // Command names are distinct, so at most one entry matches even though the loop does not stop
    // early.
    for (const auto& entry : commandNames) {
        if (words.front() == entry.name)
            options.command = entry.command;
    }
    if (options.command == Command::None)
        return fail("unknown command " + words.front());
    // Options have already been removed from words, so "follow -q anna" gives the names {anna}.
    options.names.assign(words.begin() + 1, words.end());
    if (std::string countError = checkNameCount(options); !countError.empty())
        return fail(countError);
    // An empty error means the parse succeeded.
    return {std::move(options), {}};
}

// The exit codes listed here match the values of ExitCode.
std::string usageText()
{
    return "Usage: glimmet-sync [options] COMMAND [NAME...]\n"
           "Keeps local copies of followed users' photos without the window. Works on the\n"
           "same output folder and store as the window program; one program at a time.\n"
           "\n"
           "Commands:\n"
           "  follow NAME|ADDRESS...  follow users (a user name, or the address of a user's\n"
           "                          page) and download their photos\n"
           "  update [NAME...]        download what is new for these users (every followed\n"
           "                          user when no name is given), and pictures gone missing\n"
           "  list                    one line per followed user: name, photos, photos whose\n"
           "                          picture is missing (separated by tabs)\n"
           "  unfollow NAME           stop following a user; the pictures stay\n"
           "\n"
           "Options:\n"
           "  -o, --output DIR        the output folder (default: ~/Pictures/Glimmet)\n"
           "      --viewer URL        the viewer site to read (http:// or https://; default:\n"
           "                          GLIMMET_VIEWER_BASE, else the built-in site)\n"
           "  -q, --quiet             print errors only\n"
           "  -h, --help              print this help\n"
           "      --version           print the version\n"
           "\n"
           "follow and update wait until every download has ended, then write the store.\n"
           "On a terminal progress is one updating line; otherwise one line per event.\n"
           "\n"
           "Exit codes:\n"
           "  0  all done\n"
           "  1  the output folder or the store could not be written\n"
           "  2  bad usage\n"
           "  3  a user could not be loaded (address failed, no user name on the page,\n"
           "     invalid name, list page unreadable) or is not followed\n"
           "  4  some pictures could not be downloaded (the next update tries again)\n"
           "  5  the store cannot be read; nothing was changed\n"
           "  6  the output folder is in use by another program; nothing was changed\n"
           "When several apply, the lowest non-zero code is returned.\n";
}

std::string versionText()
{
    // Built from the compiled-in version, or "unknown" when none was given.
    return std::string("glimmet-sync (Kestro Glimmet) ") + GLIMMET_VERSION + "\n";
}

} // namespace brevane::sync
