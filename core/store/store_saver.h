#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

namespace brevane::store {

struct FolderHandle;

// Store writes are coalesced: every request is followed by a write of what changed
// (saveStoreChanges), at most one a second per folder; at once when asked urgently, and
// by flushStoreSaves().
// False once closeStoreSaves() has run: nothing asked later reaches the store.
bool requestStoreSave(const std::shared_ptr<FolderHandle>& folder, bool urgent = false);

// Writes every pending store on the calling thread, a failed one included, and merges
// the journals written since into their store files where due (finishStore): the end
// of a run. The shutdown code calls it after the view models are gone, before the
// process exits.
// False when a store could not be written.
bool flushStoreSaves();

// The last flush before the process exits: later requests are dropped. Downloads that
// end during exit would otherwise start a save while static objects that writing the
// store needs are being destroyed. Their photos are in the store already.
bool closeStoreSaves();

// A save that failed (disk full, a folder made read-only) stays pending and is tried
// again after `first`, then after twice as long each time, up to `longest`, until it
// is written. Tests shorten the waits.
void setStoreSaveBackOff(std::chrono::milliseconds first, std::chrono::milliseconds longest);

struct StoreSaveStats {
    std::uint64_t saves = 0;
    std::uint64_t bytesWritten = 0; // store file and journal bytes written by the saves
};
StoreSaveStats storeSaveStats();

// Waits until no save is pending or under way, at most `limit`; false when one still is
// (a failing folder stays pending). Lets a caller await the writes it asked for.
bool waitForStoreSaves(std::chrono::milliseconds limit);

} // namespace brevane::store
