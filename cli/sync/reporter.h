#pragma once

#include <ostream>
#include <string>

namespace brevane::sync {

enum class ReportMode {
    Quiet,    // errors only
    Lines,    // one line per event: logs, pipes, cron mail
    Terminal, // one status line rewritten in place, plus a line per finished user
};

// Where progress and errors go. Not thread-safe: the main thread alone reports.
class Reporter {
public:
    Reporter(std::ostream& out, std::ostream& err, ReportMode mode, int width = 80);

    // Lines mode only: a single event (a page read, a photo found, a picture downloaded).
    void event(const std::string& user, const std::string& text);
    // Lines and terminal: an outcome worth keeping (a user finished, unfollowed).
    void summary(const std::string& user, const std::string& text);
    // Always, on the error stream.
    void error(const std::string& user, const std::string& text);
    // Terminal only: replaces the status line.
    void status(const std::string& text);
    // Clears the status line.
    void done();

    ReportMode mode() const { return mode_; }

private:
    void clearStatus();

    std::ostream& out_;
    std::ostream& err_;
    ReportMode mode_;
    int width_;
    bool statusShown_ = false;
};

// Quiet when asked, terminal when stdout is one (and not a dumb one), else lines.
ReportMode chooseReportMode(bool quiet);
int terminalWidth();

} // namespace brevane::sync
