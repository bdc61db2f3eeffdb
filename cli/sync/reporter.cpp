#include "cli/sync/reporter.h"

#include <cstdlib>
#include <cstring>
#include <sys/ioctl.h>
#include <unistd.h>

namespace brevane::sync {
namespace {

// Names may come from a web page: no control character reaches the terminal.
std::string printable(std::string text)
{
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    }
    return text;
}

std::string prefixed(const std::string& user, const std::string& text)
{
    return printable(user.empty() ? text : user + ": " + text);
}

} // namespace

Reporter::Reporter(std::ostream& out, std::ostream& err, ReportMode mode, int width)
    : out_(out), err_(err), mode_(mode), width_(width > 10 ? width : 80)
{
}

void Reporter::event(const std::string& user, const std::string& text)
{
    if (mode_ != ReportMode::Lines)
        return;
    // Flushed per line so that a log being followed shows it at once.
    out_ << prefixed(user, text) << std::endl;
}

void Reporter::summary(const std::string& user, const std::string& text)
{
    if (mode_ == ReportMode::Quiet)
        return;
    clearStatus();
    out_ << prefixed(user, text) << std::endl;
}

void Reporter::error(const std::string& user, const std::string& text)
{
    clearStatus();
    out_.flush();
    err_ << "glimmet-sync: " << prefixed(user, text) << std::endl;
}

void Reporter::status(const std::string& text)
{
    if (mode_ != ReportMode::Terminal)
        return;
    // Cut to the width: a wrapped line could not be rewritten in place.
    const std::size_t room = static_cast<std::size_t>(width_ - 1);
    out_ << "\r\033[K" << printable(text.size() > room ? text.substr(0, room) : text) << std::flush;
    statusShown_ = true;
}

void Reporter::done()
{
    clearStatus();
}

void Reporter::clearStatus()
{
    if (!statusShown_)
        return;
    out_ << "\r\033[K" << std::flush;
    statusShown_ = false;
}

ReportMode chooseReportMode(bool quiet)
{
    if (quiet)
        return ReportMode::Quiet;
    const char* term = std::getenv("TERM");
    if (::isatty(STDOUT_FILENO) && !(term && std::strcmp(term, "dumb") == 0))
        return ReportMode::Terminal;
    return ReportMode::Lines;
}

int terminalWidth()
{
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

} // namespace brevane::sync
