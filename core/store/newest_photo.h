#pragma once

#include "core/store/photo.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace brevane::store {

// The id of the newest photo among those with a well-formed id ("<time>_<n>"),
// or empty. A malformed id has no place in time, so it never marks where a walk ends.
// Takes no lock: the caller guards the list.
// Whether an id has a place in time: exactly one underscore ("<time>_<n>").
bool isWellFormedId(std::string_view id);

std::string newestWellFormedId(const std::vector<std::shared_ptr<Photo::Impl>>& photos);

} // namespace brevane::store
