#pragma once

#include "core/store/user.h"

namespace brevane::core {

struct Users;

// What both store readers do once a user's photo list is read: a wrapper for each
// photo, the photos newest first, and the ids known. A user record written before the
// newest-complete mark (`hasNewestComplete` false) gets its newest photo as the mark,
// so that updates stop there, as they did.
void linkReadPhotos(User::Impl& user, bool hasNewestComplete);

// A wrapper for each user read that has none yet; the caller holds the list's mutex.
void linkUserWrappers(Users& users);

} // namespace brevane::core
