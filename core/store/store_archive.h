#pragma once

#include <string>
#include <string_view>

namespace brevane::core {

class Users;

// The XML text of the store for these users, written by the archive writer. False
// when the archive could not be written.
bool writeStoreText(const Users& users, std::string& text);

// The same through the archive reader, which is the reference the direct read is held
// to in the tests. The text is checked against the store's layout first, so that the
// archive reader only ever sees a well-formed prefix of it.
bool readStoreTextWithArchive(std::string_view text, Users& users);

} // namespace brevane::core
