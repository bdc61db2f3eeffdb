#pragma once

#include <string>
#include <string_view>

namespace brevane::store {

class Users;

// The XML text of the store for these users, written by the archive writer. False
// when the archive could not be written.
bool writeStoreText(const Users& users, std::string& text);

} // namespace brevane::store
