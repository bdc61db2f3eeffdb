#pragma once

#include <chrono>
#include <functional>

namespace brevane::feedback {

// Runs `task` as a job of the core's runtime, for fire-and-forget requests (analytics
// hits, banners). Its workers are never waited for, so a collector that does not answer
// cannot hold up the program's exit the way Qt's global pool would (its owner waits for
// it when the application goes).
void runInBackground(std::function<void()> task);

// Returns once no task is waiting or running, at most `limit`; false when one still is.
// Lets a caller await the requests it caused instead of guessing how long they take.
bool waitForBackgroundTasks(std::chrono::milliseconds limit);

} // namespace brevane::feedback
