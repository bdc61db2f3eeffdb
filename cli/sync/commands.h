#pragma once

#include "core/common/pictures_folder.h"
#include "cli/sync/reporter.h"
#include "cli/sync/sync_options.h"

#include <atomic>
#include <ostream>

namespace brevane::sync {

struct CommandContext {
    std::ostream& out;
    std::ostream& err;
    Reporter& reporter;
    common::GetEnv getEnv;
    const std::atomic<bool>* stopRequest = nullptr; // set by SIGINT/SIGTERM
};

// Runs a parsed command line; returns the exit code.
int runCommand(const SyncOptions& options, CommandContext& context);

} // namespace brevane::sync
