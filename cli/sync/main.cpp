// glimmet-sync: follow and update users from the command line, for cron and timers.
#include "cli/sync/commands.h"
#include "cli/sync/exit_code.h"
#include "cli/sync/reporter.h"
#include "cli/sync/sync_options.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <iostream>

#include <malloc.h>

namespace {

std::atomic<bool> stopRequest{false};
volatile std::sig_atomic_t stopSignal = 0;

// The first SIGINT or SIGTERM ends the walk and lets started downloads finish so
// that the store keeps them; a second one ends the program at once.
void onStopSignal(int signal)
{
    stopRequest = true;
    stopSignal = signal;
    std::signal(signal, SIG_DFL);
}

} // namespace

int main(int argc, char** argv)
{
    using namespace brevane::sync;
    // Buffers of 256 KiB and more (thumbnails, pictures, pages) are mapped and unmapped
    // whole. glibc would otherwise raise that threshold after the first such free and keep
    // later ones in its per-thread heaps: a run of 4 MiB thumbnails then held about twice
    // what it needs at once.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    const ParsedArguments parsed = parseArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::cerr << "glimmet-sync: " << parsed.error << "\n"
                  << "Try 'glimmet-sync --help'.\n";
        return ExitUsage;
    }
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A closed pipe (glimmet-sync | head) must not kill a run halfway.
    std::signal(SIGPIPE, SIG_IGN);

    const ReportMode mode = chooseReportMode(parsed.options.quiet);
    Reporter reporter(std::cout, std::cerr, mode, mode == ReportMode::Terminal ? terminalWidth() : 80);
    CommandContext context{std::cout, std::cerr, reporter, brevane::common::processEnv, &stopRequest};
    const int code = runCommand(parsed.options, context);
    std::cout.flush();
    if (stopSignal != 0) {
        // Ended by a signal, as far as the caller can tell.
        std::raise(stopSignal);
    }
    return code;
}
