#pragma once

#include "downloader/instagram/user.h"

namespace brevane::downloader::instagram {

struct Users;

// What both store readers do once a user's photo list is read: a wrapper for each
// photo, the photos newest first, and the ids known.
void linkReadPhotos(User::Impl& user);

// A wrapper for each user read that has none yet; the caller holds the list's mutex.
void linkUserWrappers(Users& users);

} // namespace brevane::downloader::instagram
