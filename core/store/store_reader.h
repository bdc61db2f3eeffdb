#pragma once

#include "core/store/user.h"

#include <memory>
#include <string>
#include <functional>
#include <string_view>
#include <vector>

namespace brevane::store {

class Users;

// Reads a store text into an empty list, straight from the text in one pass of the
// layout check: the archive reader (store_archive.h) is several times slower on a
// large store. On false the list holds the users read whole before the damage.
bool readStoreText(std::string_view text, Users& users);

// The same in two steps, so that the journal can be replayed between them: the user
// records read (their photos not linked yet, the mark of an old record settled), then
// linked and handed to the list.
// `consumed(n)` hears now and then that the first n bytes of the text will not be looked
// at again.
bool readStoreRecords(std::string_view text, std::vector<std::shared_ptr<User::Impl>>& users,
                      const std::function<void(std::size_t)>& consumed = {});
void linkReadUsers(const std::vector<std::shared_ptr<User::Impl>>& records, Users& users);

// What of a store text may be given to the archive reader, which trusts class and
// object ids blindly (a wrong one makes it index out of range or read one record
// as another) and leaks the record it was reading when the text breaks off. A text
// that follows the store's layout (element tree, class ids, object ids as the
// writer makes them) comes back whole. Otherwise the users that precede the damage
// come back closed as a complete document with their count, and an empty text when
// not even the user list could be reached.
std::string readableStoreText(std::string_view text, bool& whole);

} // namespace brevane::store
