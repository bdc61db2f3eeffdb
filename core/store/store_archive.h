#pragma once

#include <string>
#include <string_view>

namespace brevane::core {

struct Users;

// The XML text of the store for these users; takes the list's mutex and each
// user's photo guard while it writes. False when the archive could not be written.
bool writeStoreText(const Users& users, std::string& text);

// Reads a store text into an empty list, straight from the text in one pass of the
// layout check (store_layout.cpp): the archive reader is several times slower on a
// large store. On false the list holds the users read whole before the damage.
bool readStoreText(std::string_view text, Users& users);

// The same through the archive reader, which is the reference the direct read is held
// to in the tests. The text is checked against the store's layout first, so that the
// archive reader only ever sees a well-formed prefix of it.
bool readStoreTextWithArchive(std::string_view text, Users& users);

} // namespace brevane::core
