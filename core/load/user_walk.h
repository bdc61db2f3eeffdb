#pragma once

#include "core/load/load_callbacks.h"
#include "core/load/load_context.h"
#include "core/store/user.h"
#include "core/load/site_fetch.h"
#include "core/load/user_folders.h"

#include <cstddef>
#include <memory>
#include <string>

namespace brevane::load {

using UserLoadContext = LoadContext<LoadUserCallback>;

// Walks a user's list pages from the newest photo down and adds the photos the user
// does not have yet. Known photos newer than the newest one of the last complete walk
// are passed over; the walk ends at the first known photo that is that one or older,
// or after the last page. Only a walk that got there moves the remembered id, so a
// walk cut short (stop, failed page, a bound met) is resumed by the next one.
//
// Whatever a site's pages say, a walk ends: after `barrenPages` list pages in a row that
// hold no photo not already seen in this walk, after `listPages` list pages and after
// `photos` photo links. A walk ended so is incomplete, with the reason reported as the
// failure of the next list page (kNothingNew, or the bound's text).
struct WalkLimits {
    int listPages = 20'000;
    std::size_t photos = 1'000'000;
    int barrenPages = 3;
};
inline constexpr char kNothingNew[] = "the site's pages bring nothing new";
// "the walk met its bound of 20000 list pages", "... of 1000000 photos".
std::string walkBoundReason(std::size_t bound, const char* what);

// A page read before the walk began (a pasted address): the walk takes it as the list
// page of that address instead of fetching it again.
struct ReadPage {
    std::string address;
    std::string body;
};

struct WalkResult {
    int added = 0;       // photos added
    int pagesRead = 0;   // list pages that arrived whole
    bool failed = false; // a list or photo page did not arrive: the walk is not complete
};
WalkResult walkUser(const std::shared_ptr<UserLoadContext>& context, const std::shared_ptr<store::User::Impl>& record,
                    const store::PhotoPlaces& folders, const std::string& listAddress, const WalkLimits& limits = {},
                    ReadPage readAlready = {});

// Starts again the downloads of stored photos whose picture file is missing (or shorter
// than its recorded length) and fetches missing thumbnail files, into the user's folders
// as the load opened them. False when a thumbnail could not be fetched now.
bool restoreMissingFiles(const std::shared_ptr<UserLoadContext>& context,
                         const std::shared_ptr<store::User::Impl>& record, const store::PhotoPlaces& folders);

} // namespace brevane::load
