#pragma once

#include <cstdint>
#include <memory>

namespace brevane::downloader::instagram {

struct FolderHandle;

// Store writes are coalesced: every request is followed by a write, at most one a
// second per folder and, while the store is being filled, spaced out as it grows
// (never more than ten seconds late); at once when asked urgently, and by
// flushStoreSaves().
// False once closeStoreSaves() has run: nothing asked later reaches the store.
bool requestStoreSave(const std::shared_ptr<FolderHandle>& folder, bool urgent = false);

// Writes every pending store on the calling thread. The shutdown code calls it
// after the view models are gone, before the process exits.
void flushStoreSaves();

// The last flush before the process exits: later requests are dropped. Downloads that
// end during exit would otherwise start a save while static objects that writing the
// store needs are being destroyed. Their photos are in the store already.
void closeStoreSaves();

struct StoreSaveStats {
    std::uint64_t saves = 0;
    std::uint64_t bytesWritten = 0; // store file size summed over the saves
};
StoreSaveStats storeSaveStats();

} // namespace brevane::downloader::instagram
