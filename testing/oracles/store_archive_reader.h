#pragma once

#include <string_view>

namespace brevane::store {
class Users;
} // namespace brevane::store

namespace brevane::oracles {

// The store text read through the archive library's reader, the reference the direct
// read (store_reader.h) is held to in tests, fuzzers and benchmarks. The text is checked
// against the store's layout first (readableStoreText), so that the archive reader only
// ever sees a well-formed prefix of it.
bool readStoreTextWithArchive(std::string_view text, store::Users& users);

} // namespace brevane::oracles
