/*
 * Runs one parsed command line against an output folder and its store, and returns the exit code
 * that scripts see. runCommand answers help and version itself, points the site code at the chosen
 * viewer, and hands every other command to a Job. A Job resolves the output folder once and then
 * goes one of three ways. list reads the store without locking the folder. follow and update lock
 * the folder, read the store, drive a SyncSession, and then write the store. unfollow locks,
 * reads, removes one user and writes. Problems from each step are folded into one code with
 * worseExitCode.
 */
#include "cli/sync/commands.h"

#include "core/store/folder_handle.h"
#include "core/load/output_folder.h"
#include "core/store/local_files.h"
#include "core/store/store_saver.h"
#include "core/common/utf8.h"
#include "core/site/names.h"
#include "core/store/user.h"
#include "core/store/users.h"
#include "cli/sync/exit_code.h"
#include "cli/sync/output_folder.h"
#include "cli/sync/sync_session.h"

#include <filesystem>
#include <system_error>

namespace brevane::sync {

namespace fs = std::filesystem;

namespace {

// One command run on one output folder. It lives only for the duration of runCommand, so its
// reference members stay valid.
class Job {
public:
    // folder_ is declared before output_, so it is set first and output_ can be built from it. An
    // empty --output takes the default folder from the environment; any other value is made
    // absolute and normal.
    Job(const SyncOptions& options, CommandContext& context)
        : options_(options), context_(context), reporter_(context.reporter),
          folder_(options.output.empty() ? common::defaultOutputFolder(context.getEnv)
                                         : absoluteFolder(options.output)),
          output_(folder_)
    {
    }

    int run()
    {
        // Help, Version and None never reach a Job because runCommand handles them, so the default
        // branch only guards against new commands.
        switch (options_.command) {
        case Command::List:
            return list();
        case Command::Follow:
        case Command::Update:
            return load();
        case Command::Unfollow:
            return unfollow();
        default:
            return ExitUsage;
        }
    }

private:
    const std::shared_ptr<store::FolderHandle>& handle() const { return output_.handle(); }
    fs::path storePath() const { return folder_ / store::storeFileName; }

    // " (the system's reason)" for the last store read or write, when it gave one.
    std::string storeReason() const
    {
        // The reason comes from the last store read or write. An empty reason yields an empty
        // string, so messages never end in "()".
        const std::string reason = store::storeStatus(*handle()).reason;
        return reason.empty() ? reason : " (" + reason + ")";
    }

    // Reads the store if there is one. False (and reported) when it is there but unreadable.
    bool readStore()
    {
        std::error_code error;
        // A missing store is a first run, and the session starts with nobody followed. If exists
        // itself fails, the code goes on to the read, and the read's failure is reported.
        if (!fs::exists(storePath(), error) && !error)
            return true;
        const bool read = output_.readStore();
        // Another journal's changes are reported even when the read succeeded, because the store
        // is still usable without them.
        if (const std::string other = store::storeStatus(*handle()).otherJournal; !other.empty())
            reporter_.error("", "the changes in " + other +
                                    " belong to another store (one restored from a backup, or removed) and were "
                                    "not applied; they are kept there");
        if (read)
            return true;
        reporter_.error("", "the store " + storePath().string() + " cannot be read" + storeReason() +
                                "; nothing was changed (mend or move it away, then run again)");
        return false;
    }

    // Creates the folder when asked, then takes the folder's lock. 0 or an exit code.
    int lockFolder(bool create)
    {
        std::error_code error;
        // Only follow and update create the folder. unfollow passes false, because it has already
        // found a store inside the folder.
        if (create && !fs::is_directory(folder_, error)) {
            fs::create_directories(folder_, error);
            if (error) {
                reporter_.error("", "cannot create the output folder " + folder_.string() + ": " + error.message());
                return ExitFailure;
            }
        }
        // Busy means another program holds the lock, and the holder is named when lockDetail knows
        // it. Failed falls out of the switch to the generic message below.
        switch (output_.open(load::syncHolder, false)) {
        case load::OutputFolder::Opened::Ready:
            return ExitOk;
        case load::OutputFolder::Opened::Busy:
            reporter_.error("", "the output folder " + folder_.string() + " is in use" +
                                    (output_.lockDetail().empty() ? std::string() : " by " + output_.lockDetail()) +
                                    "; nothing was changed");
            return ExitFolderInUse;
        case load::OutputFolder::Opened::Failed:
            break;
        }
        reporter_.error("", "cannot lock the output folder " + folder_.string() + ": " + output_.lockDetail());
        return ExitFailure;
    }

    int list()
    {
        std::error_code error;
        // Without a store nobody is followed, so list prints nothing and succeeds. It never takes
        // the lock.
        if (!fs::exists(storePath(), error))
            return ExitOk;
        if (!readStore())
            return ExitStoreUnreadable;
        // Prints one tab-separated line per user: name, photos, photos whose picture file is
        // absent. For example, "anna\t12\t2" means 12 photos, 2 of whose pictures are missing.
        for (const auto& user : handle()->users()->snapshot()) {
            int photos = 0;
            int missing = 0;
            store::FilePresenceCheck files;
            for (const auto& photo : user->photos()) {
                ++photos;
                if (!files.isPresent(photo->pictureFile().native()))
                    ++missing;
            }
            context_.out << user->name() << '\t' << photos << '\t' << missing << '\n';
        }
        context_.out.flush();
        return ExitOk;
    }

    int load()
    {
        // lockFolder returns 0 on success, so any non-zero value is already the exit code.
        if (const int code = lockFolder(true))
            return code;
        if (!readStore())
            return ExitStoreUnreadable;
        SyncSession session(handle(), reporter_, context_.stopRequest);
        int code = ExitOk;
        // Each follow waits for its walk to end before the next starts. An update with no names
        // covers every followed user. With names, an unknown name costs ExitUserFailed while the
        // known names are still updated.
        if (options_.command == Command::Follow) {
            for (const auto& query : options_.names)
                session.follow(query);
        } else if (options_.names.empty()) {
            const auto users = handle()->users()->snapshot();
            if (users.empty())
                reporter_.summary("", "nobody is followed in " + folder_.string());
            for (const auto& user : users)
                session.update(user);
        } else {
            for (const auto& name : options_.names) {
                if (auto user = handle()->users()->find(name)) {
                    session.update(user);
                } else {
                    reporter_.error(name, "not followed in " + folder_.string());
                    code = ExitUserFailed;
                }
            }
        }
        // finish waits for the walks and the downloads, or gives up after a stop.
        session.finish();
        // Pending coalesced writes first, then one write whose outcome we can see.
        output_.close();
        // When no load reached its start, nothing in the store was changed, so it is not written.
        if (session.anyUserStarted() && !store::finishStore(handle())) {
            reporter_.error("", "the store " + storePath().string() + " could not be written" + storeReason());
            code = worseExitCode(code, ExitFailure);
        }
        // Combines the store outcome with the session's result. For example, ExitUserFailed (3)
        // with ExitDownloadsFailed (4) gives 3.
        return worseExitCode(code, session.exitCode());
    }

    int unfollow()
    {
        // parseArguments accepts unfollow only with exactly one name, so front() exists.
        const std::string& name = options_.names.front();
        std::error_code error;
        // Without a store nobody is followed. This is reported before the lock is taken, so
        // nothing is touched.
        if (!fs::exists(storePath(), error)) {
            reporter_.error(name, "not followed in " + folder_.string());
            return ExitUserFailed;
        }
        if (const int code = lockFolder(false))
            return code;
        if (!readStore())
            return ExitStoreUnreadable;
        auto user = handle()->users()->find(name);
        if (!user) {
            reporter_.error(name, "not followed in " + folder_.string());
            return ExitUserFailed;
        }
        // The outcome is learned from finishStore, whose status also supplies the reason in the
        // message.
        store::removeUser(handle(), user);
        // removeUser does not say whether its write worked.
        if (!store::finishStore(handle())) {
            reporter_.error("", "the store " + storePath().string() + " could not be written" + storeReason());
            return ExitFailure;
        }
        // Only the user's entry leaves the store; their folder of pictures is kept.
        reporter_.summary(name, "unfollowed; the pictures stay in " + (folder_ / name).string());
        return ExitOk;
    }

    const SyncOptions& options_;
    CommandContext& context_;
    Reporter& reporter_;
    fs::path folder_;
    load::OutputFolder output_;
};

} // namespace

// Help and version print text and skip the output folder entirely.
int runCommand(const SyncOptions& options, CommandContext& context)
{
    switch (options.command) {
    case Command::Help:
        context.out << usageText();
        return ExitOk;
    case Command::Version:
        context.out << versionText();
        return ExitOk;
    case Command::None:
        return ExitUsage;
    default:
        // The viewer is set before any load starts, so every page of this run is read from it.
        site::setViewerBase(options.viewer); // empty: the environment's, else the built-in one
        return Job(options, context).run();
    }
}

} // namespace brevane::sync
