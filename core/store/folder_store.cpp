#include "core/store/folder_store.h"

#include "core/runtime/pending.h"
#include "core/runtime/runtime.h"
#include "core/store/fingerprint.h"
#include "core/store/local_files.h"
#include "core/store/photo_places.h"
#include "core/store/snapshot_file.h"
#include "core/store/store_archive.h"
#include "core/store/store_reader.h"
#include "core/store/store_file.h"

#include <algorithm>
#include <cstdint>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <stdexcept>

// The reads and writes of a folder's store (folder_handle.h declares them): the store
// file, its journal and its snapshot, under the handle's store lock.
namespace brevane::store {

const char* const storeFileName = ".glimmet.xml";
const char* const otherJournalEnding = ".other-store";

namespace {

std::filesystem::path storePath(const FolderHandle& handle)
{
    return handle.folder() / storeFileName;
}

std::filesystem::path journalPath(const FolderHandle& handle)
{
    return handle.folder() / journalFileName;
}

// A store up to this size is rewritten whole at the end of a run whatever its journal holds.
constexpr std::uint64_t smallStore = 1u << 20;

enum class SaveOutcome { Written, Refused, Failed };

// The lengths a write took are on the disk (a whole store file holds none: they go with it).
void forgetWrittenLengths(StoreWritten& written)
{
    for (auto& user : written.users) {
        user.record->lengthsWritten(user.lengths);
        user.lengths = 0;
    }
}

// A write that takes lengths says those pictures are whole in their folders. Each was
// flushed before its rename, but the rename lasts a power cut only once its folder is
// flushed too, and a user folder made by this run only once the output folder is:
// without this a cut right after a run could leave the store naming every picture the
// run downloaded and the folders holding none of them.
void syncPictureFolders(const FolderHandle& handle, const std::vector<StoreWritten::UserWritten>& users)
{
    bool any = false;
    for (const auto& user : users) {
        if (user.lengths == 0)
            continue;
        const PhotoPlaces places(handle.folder(), user.record->name());
        if (!places.usable())
            continue;
        syncFolder(places.thumbnailFolder());
        syncFolder(places.pictureFolder());
        any = true;
    }
    if (any)
        syncFolder(handle.folder());
}

// With the lock file deleted or replaced, another process may have taken the folder and
// written the store since: a write now would undo its change. Nothing is written, and
// the status says why; taking the lock again would not bring its change back.
bool lockLost(const FolderHandle& handle, int& error)
{
    if (handle.lockStillHeld())
        return false;
    error = ENOLCK;
    return true;
}

// With the handle's mutex held, as every write below. After Failed, `error` is the
// system's reason or 0.
SaveOutcome appendLocked(FolderHandle& handle, int& error)
{
    auto& kept = storeOf(handle);
    error = 0;
    if (kept.keepStoreFile)
        return SaveOutcome::Refused;
    if (lockLost(handle, error))
        return SaveOutcome::Failed;
    std::vector<StoreWritten::UserWritten> now;
    const std::string changes = journalChanges(kept.userList->records(), kept.written, now);
    if (changes.empty())
        return SaveOutcome::Written;
    errno = 0;
    // A new journal names its store file; read again for that once, if the read did not need it.
    if (kept.written.journalBytes == 0 && !kept.written.store) {
        FileBytes store;
        const ReadResult read = readWholeFile(storePath(handle), store);
        if (read == ReadResult::Failed) {
            error = errno;
            return SaveOutcome::Failed;
        }
        kept.written.store = read == ReadResult::Read ? storeIdentity(store.view()) : StoreIdentity{};
    }
    syncPictureFolders(handle, now);
    std::uint64_t size = 0;
    if (!appendJournal(journalPath(handle), kept.written.journalBytes, changes, *kept.written.store, size)) {
        error = errno;
        if (error == ENOENT && kept.written.journalBytes > 0) {
            // The journal went meanwhile, and with it what it held beyond the store file:
            // the whole store is to be written instead.
            kept.written.journalBytes = 0;
            kept.written.rewriteWanted = true;
        }
        return SaveOutcome::Failed;
    }
    kept.bytesWritten += size - kept.written.journalBytes;
    kept.written.journalBytes = size;
    kept.written.users = std::move(now);
    forgetWrittenLengths(kept.written);
    return SaveOutcome::Written;
}

SaveOutcome rewriteLocked(FolderHandle& handle, int& error)
{
    auto& kept = storeOf(handle);
    error = 0;
    if (kept.keepStoreFile)
        return SaveOutcome::Refused;
    if (lockLost(handle, error))
        return SaveOutcome::Failed;
    // A kill after the store file is replaced and before the journal is removed leaves
    // the journal to be replayed over the new file: it must hold nothing the file does not.
    if (kept.written.journalBytes > 0) {
        const SaveOutcome outcome = appendLocked(handle, error);
        // A journal gone meanwhile holds nothing to be replayed over the new file.
        if (outcome != SaveOutcome::Written && kept.written.journalBytes > 0)
            return outcome;
    }
    // Taken before the text: the text holds at least this, and what it holds beyond is
    // written again by the next append, which a replay passes over.
    auto now = describeUsers(kept.userList->records());
    std::string text;
    if (!writeStoreText(*kept.userList, text) || text.empty())
        return SaveOutcome::Failed;
    const StoreIdentity identity = storeIdentity(text);
    errno = 0;
    // A kill after the new file is in place and before the journal goes leaves a journal
    // of the old file: this record tells that the new one holds all of it.
    if (kept.written.journalBytes > 0) {
        std::uint64_t size = 0;
        // A journal gone meanwhile needs no mark.
        if (!appendJournal(journalPath(handle), kept.written.journalBytes, mergedRecord(identity),
                           kept.written.store.value_or(StoreIdentity{}), size) &&
            errno != ENOENT) {
            error = errno;
            return SaveOutcome::Failed;
        }
    }
    syncPictureFolders(handle, now);
    if (!replaceFile(storePath(handle), text)) {
        error = errno;
        return SaveOutcome::Failed;
    }
    // Also a journal this handle never read: the new file is the whole store.
    ::unlink(journalPath(handle).c_str());
    kept.bytesWritten += text.size();
    kept.written.users = std::move(now);
    forgetWrittenLengths(kept.written);
    kept.written.storeBytes = text.size();
    kept.written.store = identity;
    kept.written.journalBytes = 0;
    kept.written.rewriteWanted = false;
    requestSnapshot(handle, {});
    return SaveOutcome::Written;
}

SaveOutcome saveChangesLocked(FolderHandle& handle, int& error)
{
    const StoreWritten& written = storeOf(handle).written;
    if (written.rewriteWanted || written.storeBytes == 0 || written.journalBytes >= written.storeBytes)
        return rewriteLocked(handle, error);
    const SaveOutcome outcome = appendLocked(handle, error);
    return outcome == SaveOutcome::Failed && written.rewriteWanted ? rewriteLocked(handle, error) : outcome;
}

SaveOutcome finishLocked(FolderHandle& handle, int& error)
{
    auto& kept = storeOf(handle);
    if (kept.written.rewriteWanted || kept.written.storeBytes == 0)
        return rewriteLocked(handle, error);
    if (const SaveOutcome outcome = appendLocked(handle, error); outcome != SaveOutcome::Written)
        return outcome == SaveOutcome::Failed && kept.written.rewriteWanted ? rewriteLocked(handle, error) : outcome;
    const StoreWritten& written = kept.written;
    const bool due = written.storeBytes <= smallStore || written.journalBytes * 8 >= written.storeBytes;
    return written.journalBytes > 0 && due ? rewriteLocked(handle, error) : SaveOutcome::Written;
}

// Records the new state and tells the observer when it changed; no lock may be held.
void setStatus(FolderHandle& handle, StoreStatus::State state, int error)
{
    auto& kept = storeOf(handle);
    StoreStatus status;
    status.state = state;
    if (state != StoreStatus::Fine) {
        status.file = storePath(handle).string();
        if (error != 0)
            status.reason = std::strerror(error);
    }
    {
        const std::lock_guard lock(kept.statusMutex);
        if (kept.status.state == status.state && kept.status.reason == status.reason)
            return;
        status.otherJournal = std::move(kept.status.otherJournal);
        kept.status = std::move(status);
    }
    if (kept.storeStatusChanged)
        kept.storeStatusChanged();
}

void noteOtherJournal(FolderHandle& handle, const std::filesystem::path& keptAs)
{
    auto& kept = storeOf(handle);
    {
        const std::lock_guard lock(kept.statusMutex);
        kept.status.otherJournal = keptAs.string();
    }
    if (kept.storeStatusChanged)
        kept.storeStatusChanged();
}

void noteSave(FolderHandle& handle, SaveOutcome outcome, int error)
{
    // A store kept because it could not be read stays the problem to tell.
    if (outcome != SaveOutcome::Refused)
        setStatus(handle, outcome == SaveOutcome::Written ? StoreStatus::Fine : StoreStatus::Unwritable, error);
}

bool save(FolderHandle& handle, SaveOutcome (*write)(FolderHandle&, int&))
{
    int error = 0;
    SaveOutcome outcome;
    {
        const std::lock_guard lock(storeOf(handle).mutex);
        outcome = write(handle, error);
    }
    noteSave(handle, outcome, error);
    return outcome == SaveOutcome::Written;
}

} // namespace

namespace {

// The records from the snapshot beside the store when it was made from the store file and
// journal found now; the journal, read for that, is left in `journal` for its replay. With
// the handle's mutex held.
bool readFromSnapshot(FolderHandle& handle, std::vector<std::shared_ptr<User::Impl>>& records, StoreWritten& written,
                      std::uint64_t& applied, FileBytes& journal, ReadResult& journalRead)
{
    const auto stamp = stampOf(storePath(handle));
    if (!stamp || stamp->size == 0)
        return false;
    journalRead = readWholeFile(journalPath(handle), journal, Links::Refuse);
    if (journalRead == ReadResult::Failed)
        return false; // the text's way tells what is wrong with it
    auto load = loadSnapshot(handle.folder(), storePath(handle), *stamp, journal.view(), handle.lockHeld());
    if (!load)
        return false;
    records = std::move(load->users);
    written.storeBytes = stamp->size;
    written.store = load->source.store;
    applied = load->source.journalBytes;
    return true;
}

// Places the records' files and links their photos, the second half of the users on a
// worker meanwhile: a start waits for this.
void placeAndLink(const std::filesystem::path& folder, std::vector<std::shared_ptr<User::Impl>>& records, Users& users)
{
    const auto half = static_cast<std::ptrdiff_t>(records.size() / 2);
    auto placeAndLinkPart = [folder](std::vector<std::shared_ptr<User::Impl>> part) {
        placePhotoFiles(folder, part);
        for (const auto& record : part)
            record->linkReadPhotos(true);
        return true;
    };
    auto later =
        runtime::Pending<bool>::start([placeAndLinkPart, part = std::vector(records.begin() + half, records.end())] {
            return placeAndLinkPart(part);
        });
    placeAndLinkPart(std::vector(records.begin(), records.begin() + half));
    if (!later.take())
        throw std::runtime_error("the stored records could not be linked");
    users.assign(records);
}

// Writes the snapshot asked for last. Nothing when the store file changed meanwhile: its
// rewrite asks again.
void makeSnapshot(FolderHandle& handle)
{
    auto& kept = storeOf(handle);
    std::optional<FolderHandle::Store::SnapshotWanted> wanted;
    {
        const std::lock_guard lock(kept.mutex);
        wanted.swap(kept.snapshotWanted);
        kept.snapshotQueued = false;
    }
    const auto path = storePath(handle);
    const auto stamp = stampOf(path);
    if (!wanted || !stamp || stamp->size != wanted->storeBytes)
        return;
    // Without the mutex: a large store is read for this, and saves must not wait.
    std::optional<StoreIdentity> store = wanted->store;
    if (!store) {
        const auto fingerprint = fingerprintFile(path, *stamp);
        if (!fingerprint)
            return;
        store = StoreIdentity{stamp->size, *fingerprint};
    }
    {
        // A rewrite since the request names another store file, and so another stamp.
        const std::lock_guard lock(kept.mutex);
        StoreWritten& written = kept.written;
        if (stampOf(path) != stamp || written.storeBytes != stamp->size || (written.store && written.store != store))
            return;
        written.store = store; // worked out now: a journal begun later need not read the store again
    }
    const SnapshotSource source{*store, *stamp, wanted->journalBytes, wanted->journalFingerprint};
    writeSnapshot(handle.folder(), source, wanted->users);
}

} // namespace

void requestSnapshot(FolderHandle& handle, std::string_view journal)
{
    auto& kept = storeOf(handle);
    // Only the lock's holder writes beside the store. What is on the disk now is taken now:
    // loads append to the journal while the snapshot waits its turn.
    auto shared = handle.weak_from_this().lock();
    const StoreWritten& written = kept.written;
    if (!shared || !handle.lockHeld() || written.storeBytes < snapshotThreshold() || kept.keepStoreFile ||
        written.rewriteWanted)
        return;
    const std::uint64_t journalFingerprint =
        written.journalBytes > 0 ? fingerprintOf(journal.substr(0, written.journalBytes)) : 0;
    kept.snapshotWanted = FolderHandle::Store::SnapshotWanted{written.users, written.store, written.storeBytes,
                                                              written.journalBytes, journalFingerprint};
    if (kept.snapshotQueued.exchange(true))
        return; // the job queued takes this request
    kept.snapshotWork.begin();
    // The job lets the next request queue another as it takes this one (makeSnapshot).
    auto ended = [shared] { storeOf(*shared).snapshotWork.end(); };
    if (!runtime::Runtime::get().post(
            [shared, ended] {
                makeSnapshot(*shared);
                ended();
            },
            ended)) {
        kept.snapshotQueued = false;
        ended();
    }
}

bool loadStore(FolderHandle& handle)
{
    auto& kept = storeOf(handle);
    int unreadable = -1; // errno of a store we must leave alone
    bool ok = false;
    bool otherJournal = false;
    std::filesystem::path journalAside;
    {
        const std::lock_guard lock(kept.mutex);
        // The lock's holder first clears the temporaries a killed run left beside the store.
        if (handle.lockHeld())
            removeStoreLeftovers(handle.folder());
        const auto path = storePath(handle);
        std::vector<std::shared_ptr<User::Impl>> records;
        StoreWritten written;
        FileBytes bytes;
        std::uint64_t applied = 0; // the journal's bytes a snapshot holds
        FileBytes journal;
        ReadResult journalRead = ReadResult::Missing;
        const bool fromSnapshot = readFromSnapshot(handle, records, written, applied, journal, journalRead);
        ok = fromSnapshot;
        switch (fromSnapshot ? ReadResult::Missing : readWholeFile(path, bytes)) {
        case ReadResult::Missing:
            break;
        case ReadResult::Failed:
            // Not damaged as far as we know, only out of reach (permissions, a failing
            // disk): whoever mends that finds it where it was, and nothing writes over it.
            kept.keepStoreFile = true;
            unreadable = errno;
            break;
        case ReadResult::Read: {
            const std::string_view text = bytes.view();
            if (text.empty())
                break;
            // Only a journal is checked against the store: a large store is not fingerprinted
            // at a start that has none.
            if (struct stat journal{}; ::lstat(journalPath(handle).c_str(), &journal) == 0 && S_ISREG(journal.st_mode))
                written.store = storeIdentity(text);
            // The memory of what has been read goes while the records grow: at 10^5 photos
            // the text is as large as the records.
            ok = readStoreRecords(text, records, [&bytes](std::size_t read) { bytes.release(read); });
            written.storeBytes = text.size();
            // Later saves write only what was read; keep the rest for whoever can mend it.
            written.rewriteWanted = !ok;
            // The text was partly given back: the copy kept aside is read again.
            FileBytes whole;
            if (!ok &&
                !(readWholeFile(path, whole) == ReadResult::Read && whole.size == text.size() &&
                  !keepAside(path, whole.view()).empty()) &&
                keepAside(path, std::nullopt).empty()) {
                kept.keepStoreFile = true;
                unreadable = 0;
            }
            break;
        }
        }
        if (unreadable < 0 || written.storeBytes > 0) {
            bytes = FileBytes();
            if (!fromSnapshot)
                journalRead = readWholeFile(journalPath(handle), journal, Links::Refuse);
            switch (journalRead) {
            case ReadResult::Missing:
                break;
            case ReadResult::Failed:
                if (errno == ELOOP) { // a link is no journal of ours, whatever it names
                    otherJournal = true;
                    break;
                }
                // It may hold the only record of the last run's photos.
                kept.keepStoreFile = true;
                if (unreadable < 0)
                    unreadable = errno;
                break;
            case ReadResult::Read: {
                // A store read without one (the journal came meanwhile) matches no journal.
                const JournalReplay replayed = replayJournal(
                    journal.view(), written.store.value_or(StoreIdentity{written.storeBytes, 0}), records, applied);
                written.journalBytes = replayed.soundBytes;
                otherJournal = replayed.otherStore;
                // Users from the journal alone, when there is no store file yet.
                ok = ok || (written.storeBytes == 0 && !records.empty());
                break;
            }
            }
            // Never replayed, never written over: kept for whoever wants to look.
            if (otherJournal && handle.lockHeld())
                journalAside = keepAside(journalPath(handle), std::nullopt, otherJournalEnding);
            // Nothing read at all (no store yet): the list stays as it is.
            if (written.storeBytes > 0 || written.journalBytes > 0) {
                kept.userList = std::make_shared<Users>();
                placeAndLink(handle.folder(), records, *kept.userList);
                written.users = describeUsers(records);
                kept.written = std::move(written);
                // Read from the text: the next start reads the records from a snapshot.
                if (!fromSnapshot && ok)
                    requestSnapshot(handle, journal.view());
            }
        }
    }
    if (unreadable >= 0)
        setStatus(handle, StoreStatus::Unreadable, unreadable);
    if (otherJournal)
        noteOtherJournal(handle, journalAside.empty() ? journalPath(handle) : journalAside);
    return ok;
}

bool saveStore(FolderHandle& handle)
{
    return save(handle, rewriteLocked);
}

bool saveStoreChanges(FolderHandle& handle)
{
    return save(handle, saveChangesLocked);
}

bool finishStore(FolderHandle& handle)
{
    return save(handle, finishLocked);
}

bool hasJournal(FolderHandle& handle)
{
    auto& kept = storeOf(handle);
    const std::lock_guard lock(kept.mutex);
    return kept.written.journalBytes > 0;
}

std::uint64_t storeBytesWritten(FolderHandle& handle)
{
    auto& kept = storeOf(handle);
    const std::lock_guard lock(kept.mutex);
    return kept.bytesWritten;
}

bool finishStore(const std::shared_ptr<FolderHandle>& handle)
{
    return handle && finishStore(*handle);
}

bool loadStore(const std::shared_ptr<FolderHandle>& handle)
{
    return handle && loadStore(*handle);
}

bool saveStore(const std::shared_ptr<FolderHandle>& handle)
{
    return handle && saveStore(*handle);
}

void removeUser(const std::shared_ptr<FolderHandle>& handle, const std::shared_ptr<User>& user)
{
    if (!handle || !user)
        return;
    auto& kept = storeOf(*handle);
    const std::string name = user->name();
    int error = 0;
    SaveOutcome outcome;
    {
        const std::lock_guard lock(kept.mutex);
        {
            kept.userList->remove(name);
        }
        {
            // Out of the list: a load of the name that waited may go on now.
            const std::lock_guard removalLock(kept.removalMutex);
            const auto pending = kept.pendingRemovals.find(name);
            if (pending != kept.pendingRemovals.end() && --pending->second == 0)
                kept.pendingRemovals.erase(pending);
        }
        kept.removalDone.notify_all();
        outcome = saveChangesLocked(*handle, error);
    }
    noteSave(*handle, outcome, error);
}

} // namespace brevane::store
