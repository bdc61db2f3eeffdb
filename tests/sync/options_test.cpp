/*
 * Table-driven tests of parseArguments. Each row gives an argument list and either the command,
 * names, output folder and quiet flag it must produce, or that it must be refused. Options may
 * come before or after the command. --help and --version win over anything else on the line,
 * including unknown words and unknown options. Further tests check that a viewer must be a plain
 * http or https address, and that the help text lists every exit code and the default folder.
 */
#include "cli/sync/sync_options.h"

#include <gtest/gtest.h>

namespace brevane::sync {
namespace {

// When `error` is true, only a non-empty error message is checked and the remaining fields are
// never compared.
struct Case {
    std::vector<std::string> args;
    Command command;
    std::vector<std::string> names;
    std::string output;
    bool quiet;
    bool error;
};

TEST(SyncOptions, ParsesCommandsOptionsAndRejectsBadUsage)
{
    // "--" ends the options, so "-dash" is taken as a name. An empty value, whether "--output=" or
    // "-o" with an empty argument, counts as a missing one. "list" takes no names, "unfollow"
    // exactly one, and "follow" at least one.
    const Case cases[] = {
        {{"follow", "alice", "http://x/n/bob/"}, Command::Follow, {"alice", "http://x/n/bob/"}, "", false, false},
        {{"update"}, Command::Update, {}, "", false, false},
        {{"-q", "update", "alice", "--output", "/tmp/o"}, Command::Update, {"alice"}, "/tmp/o", true, false},
        {{"--output=/tmp/o", "list"}, Command::List, {}, "/tmp/o", false, false},
        {{"unfollow", "--", "-dash"}, Command::Unfollow, {"-dash"}, "", false, false},
        {{"list", "--help"}, Command::Help, {}, "", false, false},
        {{"bogus", "--version"}, Command::Version, {}, "", false, false},
        {{"follow", "--nope", "--help"}, Command::Help, {}, "", false, false},
        {{}, Command::None, {}, "", false, true},
        {{"sync"}, Command::None, {}, "", false, true},
        {{"follow"}, Command::None, {}, "", false, true},
        {{"list", "alice"}, Command::None, {}, "", false, true},
        {{"unfollow"}, Command::None, {}, "", false, true},
        {{"unfollow", "a", "b"}, Command::None, {}, "", false, true},
        {{"update", "--frobnicate"}, Command::None, {}, "", false, true},
        {{"update", "--output"}, Command::None, {}, "", false, true},
        {{"update", "--output="}, Command::None, {}, "", false, true},
        {{"update", "-o", ""}, Command::None, {}, "", false, true},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const auto& a : c.args)
            joined += a + " ";
        // The joined arguments label every failure, so a failing row can be found in the table.
        SCOPED_TRACE(joined);
        const ParsedArguments parsed = parseArguments(c.args);
        // The error text is printed on mismatch, so an unexpected refusal shows its reason.
        EXPECT_EQ(!parsed.error.empty(), c.error) << parsed.error;
        if (c.error)
            continue;
        EXPECT_EQ(parsed.options.command, c.command);
        // Help and Version end parsing early, so names, output and quiet carry nothing to compare.
        if (c.command == Command::Help || c.command == Command::Version)
            continue;
        EXPECT_EQ(parsed.options.names, c.names);
        EXPECT_EQ(parsed.options.output, c.output);
        EXPECT_EQ(parsed.options.quiet, c.quiet);
    }
}

TEST(SyncOptions, ViewerIsAnHttpOrHttpsAddress)
{
    struct ViewerCase {
        std::vector<std::string> args;
        std::string viewer; // empty: refused
    };
    // Refused here: a missing value, an address without a scheme, a file address, and an address
    // with a query string.
    const ViewerCase cases[] = {
        {{"--viewer", "https://viewer.example", "update"}, "https://viewer.example"},
        {{"update", "--viewer=http://127.0.0.1:8080/"}, "http://127.0.0.1:8080/"},
        {{"update", "--viewer"}, ""},
        {{"update", "--viewer", "viewer.example"}, ""},
        {{"update", "--viewer", "file:///etc"}, ""},
        {{"update", "--viewer", "https://v.example/?q=1"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const ParsedArguments parsed = parseArguments(c.args);
        EXPECT_EQ(parsed.error.empty(), !c.viewer.empty()) << parsed.error;
        if (parsed.error.empty()) {
            EXPECT_EQ(parsed.options.viewer, c.viewer);
        }
    }
}

TEST(SyncOptions, HelpDocumentsEveryExitCode)
{
    const std::string help = usageText();
    // Each code is padded by two spaces on each side, so a digit elsewhere in the help text does
    // not count as documenting it.
    for (const char* code : {"  0  ", "  1  ", "  2  ", "  3  ", "  4  ", "  5  ", "  6  "})
        EXPECT_NE(help.find(code), std::string::npos) << code;
    EXPECT_NE(help.find("~/Pictures/Glimmet"), std::string::npos);
}

} // namespace
} // namespace brevane::sync
