#pragma once

namespace brevane::sync {

// What scripts see. When several things went wrong the lowest non-zero code wins.
enum ExitCode : int {
    ExitOk = 0,
    ExitFailure = 1,         // the output folder or the store could not be written
    ExitUsage = 2,           // bad command line
    ExitUserFailed = 3,      // a user could not be loaded, or is not followed
    ExitDownloadsFailed = 4, // some pages or pictures could not be fetched (the next update tries again)
    ExitStoreUnreadable = 5, // the store exists but cannot be read; nothing was changed
    ExitFolderInUse = 6,     // another program has the output folder; nothing was changed
};

// The worse of two codes: the lower one, success counting least.
inline int worseExitCode(int a, int b)
{
    if (a == ExitOk)
        return b;
    if (b == ExitOk)
        return a;
    return a < b ? a : b;
}

} // namespace brevane::sync
