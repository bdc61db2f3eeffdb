#pragma once

#include <string>

namespace brevane::downloader::instagram {

// The length of the longest prefix of a store text that follows the store's
// layout: the element tree, class ids and object ids the writer produces. The
// whole size when the text is sound. The archive reader trusts class and object
// ids blindly (a wrong one makes it index out of range or read one record as
// another), so it must only ever be given such a prefix.
std::size_t soundStorePrefix(const std::string& text);

} // namespace brevane::downloader::instagram
