#pragma once

#include "cli/sync/reporter.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace brevane {
class Controller;
}

namespace brevane::store {
class FolderHandle;
class User;
} // namespace brevane::store
namespace brevane::load {
struct PictureDone;
} // namespace brevane::load

namespace brevane::sync {

// Runs user loads on one output folder and follows them to the end of their last
// download, reporting as they go. Follows run one after another, so that users are
// stored in the order given; updates run side by side, as many at once as the
// runtime's load pool and the per-host connection cap allow. Used from one thread.
class SyncSession {
public:
    // `stopRequest`, when set, stops the running walk and starts no further one;
    // downloads already started still end. May be null.
    SyncSession(std::shared_ptr<store::FolderHandle> folder, Reporter& reporter,
                const std::atomic<bool>* stopRequest = nullptr);
    ~SyncSession();
    SyncSession(const SyncSession&) = delete;
    SyncSession& operator=(const SyncSession&) = delete;

    // Loads a user by name or page address; returns when its walk has ended, its
    // downloads go on.
    void follow(const std::string& query);
    // Starts the update of a followed user and returns at once.
    void update(const std::shared_ptr<store::User>& user);
    // Waits until every walk and every download has ended; a picture that is not there
    // then failed.
    void finish();

    bool stopped() const;
    // Whether any load reached its user: then the store may have changed.
    bool anyUserStarted() const;
    int usersFailed() const;
    int downloadsFailed() const;
    // ExitOk, ExitUserFailed or ExitDownloadsFailed.
    int exitCode() const;

    struct Load;
    struct Shared;

private:
    void start(const std::string& label, bool isUpdate, const std::shared_ptr<store::User>& user,
               const std::string& query);
    // Until every walk started has ended; a stop request stops them all.
    void awaitWalks();
    void pump(std::chrono::milliseconds wait);
    void handleEvents();
    void expectPicture(Load& load, std::string id);
    void pictureDone(Load& load, const load::PictureDone& picture);
    void summarize(Load& load);
    void showStatus();

    std::shared_ptr<store::FolderHandle> folder_;
    Reporter& reporter_;
    const std::atomic<bool>* stopRequest_;
    std::shared_ptr<Shared> shared_;
    std::vector<std::unique_ptr<Load>> loads_;
    bool stopSent_ = false;
    int downloadsDone_ = 0;
    int downloadsTotal_ = 0;
};

} // namespace brevane::sync
