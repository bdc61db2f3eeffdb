#pragma once

namespace brevane::load {

// The code a load hands to its onFinish. 1 is not used.
enum LoadStatus : int {
    LoadOk = 0,
    AddressFailed = 2,   // the pasted address could not be fetched
    UserNameMissing = 3, // the page behind the pasted address names no user
    LoadStopped = 4,
    NothingNew = 5,       // ran to its end and added no photo
    StoreUnreadable = 6,  // folder load only
    UserNameInvalid = 7,  // the name cannot be a single safe folder name
    FolderUnwritable = 8, // the user's folders could not be created
    ListPageFailed = 9,   // not even the user's first list page could be read
    LoadIncomplete = 10,  // a later list page or a photo page could not be read: the
                          // next update takes the walk up where it failed
};

} // namespace brevane::load
