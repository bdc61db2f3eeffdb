/*
 * Runs the sync tool's commands against one output folder's store. runCommand answers help and
 * version itself and hands every other command to a short-lived Job. The Job works out the folder
 * from the options or the environment, then dispatches: list reads the store without taking the
 * lock, while follow, update and unfollow take the folder lock first, then read the store, change
 * it and write it back. The lock and the folder handle are members, so both live as long as the
 * Job. Failures from several steps are merged through worseExitCode.
 */
#include "tools/sync/commands.h"

#include "downloader/instagram/folder_handle.h"
#include "downloader/instagram/folder_lock.h"
#include "downloader/instagram/local_files.h"
#include "downloader/instagram/store_saver.h"
#include "downloader/instagram/text.h"
#include "downloader/instagram/user.h"
#include "downloader/instagram/users.h"
#include "tools/sync/exit_code.h"
#include "tools/sync/sync_session.h"

#include <filesystem>
#include <system_error>

namespace brevane::sync {

namespace fs = std::filesystem;
namespace ig = downloader::instagram;

namespace {

// The followed users of a store, with their wrappers, in store order.
std::vector<std::shared_ptr<ig::User>> followedUsers(ig::FolderHandle& folder)
{
    // Copy the list pointer under the folder's mutex and release it before taking the list's own
    // mutex, so this code never holds both locks at once.
    std::shared_ptr<ig::Users> users;
    {
        std::lock_guard lock(folder.mutex);
        users = folder.userList;
    }
    std::vector<std::shared_ptr<ig::User>> result;
    std::lock_guard lock(users->mutex);
    // An impl whose wrapper has expired gets a new one, kept weakly in the impl and strongly in
    // users->users, so later calls reuse it instead of building another.
    for (const auto& impl : users->userImpls) {
        auto user = impl->user.lock();
        if (!user) {
            user = std::make_shared<ig::User>(impl);
            impl->user = user;
            users->users.push_back(user);
        }
        result.push_back(std::move(user));
    }
    return result;
}

// Exact name match over all followed users; null when nobody matches.
std::shared_ptr<ig::User> findUser(ig::FolderHandle& folder, const std::string& name)
{
    for (auto& user : followedUsers(folder)) {
        if (user->name() == name)
            return user;
    }
    return nullptr;
}

class Job {
public:
    // An empty output option falls back to defaultOutputFolder, looked up through the context's
    // environment; any other value is made absolute.
    Job(const SyncOptions& options, CommandContext& context)
        : options_(options), context_(context), reporter_(context.reporter),
          folder_(options.output.empty() ? defaultOutputFolder(context.getEnv) : absoluteFolder(options.output))
    {
    }

    int run()
    {
        // runCommand answers Help, Version and None, so only an unexpected command reaches the
        // default and gives ExitUsage.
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
    fs::path storePath() const { return folder_ / ig::storeFileName; }

    // " (the system's reason)" for the last store read or write, when it gave one.
    std::string storeReason() const
    {
        // handle_ stays null until readStore runs; before that there is no reason to add.
        const std::string reason = handle_ ? ig::storeStatus(*handle_).reason : std::string();
        return reason.empty() ? reason : " (" + reason + ")";
    }

    // Reads the store if there is one. False (and reported) when it is there but unreadable.
    bool readStore()
    {
        // Each call makes a fresh handle and replaces any earlier one.
        handle_ = ig::createFolderHandle(ig::utf8ToWide(folder_.string()));
        std::error_code error;
        // A store that is certainly absent counts as an empty one. If the existence check fails,
        // loadStore makes the decision instead.
        if (!fs::exists(storePath(), error) && !error)
            return true;
        if (ig::loadStore(handle_))
            return true;
        reporter_.error("", "the store " + storePath().string() + " cannot be read" + storeReason() +
                                "; nothing was changed (mend or move it away, then run again)");
        return false;
    }

    // Creates the folder when asked, then takes the folder's lock. 0 or an exit code.
    int lockFolder(bool create)
    {
        std::error_code error;
        // Only load asks for creation. An error from is_directory is not reported; only a failed
        // create_directories is.
        if (create && !fs::is_directory(folder_, error)) {
            fs::create_directories(folder_, error);
            if (error) {
                reporter_.error("", "cannot create the output folder " + folder_.string() + ": " + error.message());
                return ExitFailure;
            }
        }
        // The lock is kept in lock_ for the Job's lifetime. A Failed result leaves the switch and
        // is reported generically below.
        lock_ = std::make_unique<ig::FolderLock>(folder_);
        switch (lock_->tryLock("glimmet-sync")) {
        case ig::FolderLock::Result::Acquired:
            // Ours alone now: what a killed run left goes before anything is loaded.
            ig::removeLeftovers(folder_);
            return ExitOk;
        case ig::FolderLock::Result::Busy:
            // The holder's detail is added only when the lock gives one.
            reporter_.error("", "the output folder " + folder_.string() + " is in use" +
                                    (lock_->detail().empty() ? std::string() : " by " + lock_->detail()) +
                                    "; nothing was changed");
            return ExitFolderInUse;
        case ig::FolderLock::Result::Failed:
            break;
        }
        reporter_.error("", "cannot lock the output folder " + folder_.string() + ": " + lock_->detail());
        return ExitFailure;
    }

    int list()
    {
        std::error_code error;
        // Listing takes no lock. When the store is absent, or its existence cannot be checked, it
        // prints nothing and succeeds.
        if (!fs::exists(storePath(), error))
            return ExitOk;
        if (!readStore())
            return ExitStoreUnreadable;
        for (const auto& user : followedUsers(*handle_)) {
            int photos = 0;
            int missing = 0;
            for (const auto& photo : user->impl->photoList()) {
                ++photos;
                if (!ig::isFilePresent(photo->impl->filePath))
                    ++missing;
            }
            // One tab-separated line per user. For example, 10 photos with 2 files gone prints
            // "name\t10\t2".
            context_.out << user->name() << '\t' << photos << '\t' << missing << '\n';
        }
        context_.out.flush();
        return ExitOk;
    }

    int load()
    {
        if (const int code = lockFolder(true))
            return code;
        if (!readStore())
            return ExitStoreUnreadable;
        SyncSession session(handle_, reporter_, context_.stopRequest);
        int code = ExitOk;
        // Follow passes each query on. Update with no names updates every followed user. Update
        // with names updates the known ones, and each unknown name is reported and sets
        // ExitUserFailed without stopping the rest.
        if (options_.command == Command::Follow) {
            for (const auto& query : options_.names)
                session.follow(query);
        } else if (options_.names.empty()) {
            const auto users = followedUsers(*handle_);
            if (users.empty())
                reporter_.summary("", "nobody is followed in " + folder_.string());
            for (const auto& user : users)
                session.update(user);
        } else {
            for (const auto& name : options_.names) {
                if (auto user = findUser(*handle_, name)) {
                    session.update(user);
                } else {
                    reporter_.error(name, "not followed in " + folder_.string());
                    code = ExitUserFailed;
                }
            }
        }
        session.finish();
        // Pending coalesced writes first, then one write whose outcome we can see.
        ig::flushStoreSaves();
        // The store is written only when the session says some user started. A failed write makes
        // the code at least as bad as ExitFailure.
        if (session.anyUserStarted() && !ig::saveStore(handle_)) {
            reporter_.error("", "the store " + storePath().string() + " could not be written" + storeReason());
            code = worseExitCode(code, ExitFailure);
        }
        // The result is the worse of this job's code and the session's own.
        return worseExitCode(code, session.exitCode());
    }

    int unfollow()
    {
        // Expects at least one name; only the first is used.
        const std::string& name = options_.names.front();
        std::error_code error;
        // Checked before locking, so a missing store never creates or locks the folder.
        if (!fs::exists(storePath(), error)) {
            reporter_.error(name, "not followed in " + folder_.string());
            return ExitUserFailed;
        }
        if (const int code = lockFolder(false))
            return code;
        if (!readStore())
            return ExitStoreUnreadable;
        auto user = findUser(*handle_, name);
        if (!user) {
            reporter_.error(name, "not followed in " + folder_.string());
            return ExitUserFailed;
        }
        ig::removeUser(handle_, user);
        // removeUser does not say whether its write worked.
        if (!ig::saveStore(handle_)) {
            reporter_.error("", "the store " + storePath().string() + " could not be written" + storeReason());
            return ExitFailure;
        }
        // Only the store entry goes; the user's picture folder is left on disk.
        reporter_.summary(name, "unfollowed; the pictures stay in " + (folder_ / name).string());
        return ExitOk;
    }

    // References to the caller's objects. runCommand builds the Job as a temporary, so these
    // references never outlive it.
    const SyncOptions& options_;
    CommandContext& context_;
    Reporter& reporter_;
    fs::path folder_;
    std::unique_ptr<ig::FolderLock> lock_;
    std::shared_ptr<ig::FolderHandle> handle_;
};

} // namespace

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
        return Job(options, context).run();
    }
}

} // namespace brevane::sync
