#include "fuzz/harness/harness.h"
#include "fuzz/harness/require.h"
#include "fuzz/harness/store_description.h"

#include "core/store/store_archive.h"
#include "testing/oracles/store_archive_reader.h"
#include "core/store/store_reader.h"
#include "core/common/utf8.h"
#include "core/store/users.h"

#include <string>

namespace brevane::fuzz {

namespace store = brevane::store;

void readStore(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    bool whole = false;
    const std::string readable = store::readableStoreText(text, whole);
    require(!whole || readable == text, "a whole store came back changed");

    // Whatever was read, whole or up to the damage, is saved next; that save must read
    // back whole and save to the very same text.
    store::Users users;
    const bool read = store::readStoreText(text, users);
    require(!read || whole, "a store read whole that its layout check refused");
    for (const auto& record : users.records())
        require(record->wrapper() != nullptr, "a user without its wrapper");
    // The direct read must leave exactly what the archive reader leaves.
    store::Users viaArchive;
    require(oracles::readStoreTextWithArchive(text, viaArchive) == read, "the two readers disagree on soundness");
    require(describeStore(viaArchive) == describeStore(users), "the two readers read different records");
    std::string saved;
    require(store::writeStoreText(users, saved), "the users read could not be written");
    store::Users again;
    require(store::readStoreText(saved, again), "a saved store does not read back");
    std::string savedAgain;
    require(store::writeStoreText(again, savedAgain) && savedAgain == saved, "a store changes on its way round");

    // Paths inside the store go through the byte-exact UTF-8 conversion.
    require(common::wideToUtf8(common::utf8ToWide(text)) == text, "UTF-8 conversion lost bytes");
}

} // namespace brevane::fuzz
