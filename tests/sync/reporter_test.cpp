/*
 * Tests Reporter by playing the same five calls into string streams in each mode. Errors go to the
 * error stream in every mode, prefixed with the program's name. Lines mode prints events and
 * summaries. Quiet mode prints nothing else. Terminal mode keeps one overwritten status line and
 * prints only summaries below it.
 */
#include "cli/sync/reporter.h"

#include <gtest/gtest.h>

#include <sstream>

namespace brevane::sync {
namespace {

struct Output {
    std::ostringstream out;
    std::ostringstream err;
};

// Every mode receives the same sequence: status, event, summary, error, done.
void play(Reporter& reporter)
{
    reporter.status("alice: following");
    reporter.event("alice", "new photo 1_2");
    reporter.summary("alice", "1 new photo");
    reporter.error("bob", "not a valid user name");
    reporter.done();
}

TEST(Reporter, EachModeShowsItsShareOfTheEvents)
{
    Output lines;
    Reporter linesReporter(lines.out, lines.err, ReportMode::Lines);
    play(linesReporter);
    EXPECT_EQ(lines.out.str(), "alice: new photo 1_2\nalice: 1 new photo\n");
    EXPECT_EQ(lines.err.str(), "glimmet-sync: bob: not a valid user name\n");

    Output quiet;
    Reporter quietReporter(quiet.out, quiet.err, ReportMode::Quiet);
    play(quietReporter);
    EXPECT_EQ(quiet.out.str(), "");
    EXPECT_EQ(quiet.err.str(), lines.err.str());

    // The status line is wiped before anything that stays on the screen.
    Output terminal;
    Reporter terminalReporter(terminal.out, terminal.err, ReportMode::Terminal);
    play(terminalReporter);
    // In Terminal mode the event does not appear at all, and done adds nothing after the summary's
    // newline.
    EXPECT_EQ(terminal.out.str(), "\r\033[Kalice: following\r\033[Kalice: 1 new photo\n");
    EXPECT_EQ(terminal.err.str(), lines.err.str());
}

TEST(Reporter, StatusFitsTheWidthAndControlCharactersAreReplaced)
{
    Output terminal;
    // A width of 20 leaves 19 characters of a 40-character status, one column short of the full
    // width.
    Reporter reporter(terminal.out, terminal.err, ReportMode::Terminal, 20);
    reporter.status(std::string(40, 'x'));
    EXPECT_EQ(terminal.out.str(), "\r\033[K" + std::string(19, 'x'));

    Output lines;
    Reporter linesReporter(lines.out, lines.err, ReportMode::Lines);
    linesReporter.error("a\x1b]0;x\x07", "bad\nname");
    // Every control byte in the name and in the message becomes '?', including the newline.
    EXPECT_EQ(lines.err.str(), "glimmet-sync: a?]0;x?: bad?name\n");
}

} // namespace
} // namespace brevane::sync
