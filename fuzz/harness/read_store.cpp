#include "fuzz/harness/harness.h"
#include "fuzz/harness/require.h"
#include "fuzz/harness/store_description.h"

#include "downloader/instagram/store_archive.h"
#include "downloader/instagram/store_layout.h"
#include "downloader/instagram/text.h"
#include "downloader/instagram/users.h"

#include <string>

namespace brevane::fuzz {

namespace ig = brevane::downloader::instagram;

void readStore(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    bool whole = false;
    const std::string readable = ig::readableStoreText(text, whole);
    require(!whole || readable == text, "a whole store came back changed");

    // Whatever was read, whole or up to the damage, is saved next; that save must read
    // back whole and save to the very same text.
    ig::Users users;
    const bool read = ig::readStoreText(text, users);
    require(!read || whole, "a store read whole that its layout check refused");
    require(users.users.size() == users.userImpls.size(), "users without their wrappers");
    // The direct read must leave exactly what the archive reader leaves.
    ig::Users viaArchive;
    require(ig::readStoreTextWithArchive(text, viaArchive) == read, "the two readers disagree on soundness");
    require(describeStore(viaArchive) == describeStore(users), "the two readers read different records");
    std::string saved;
    require(ig::writeStoreText(users, saved), "the users read could not be written");
    ig::Users again;
    require(ig::readStoreText(saved, again), "a saved store does not read back");
    std::string savedAgain;
    require(ig::writeStoreText(again, savedAgain) && savedAgain == saved, "a store changes on its way round");

    // Paths inside the store go through the byte-exact UTF-8 conversion.
    require(ig::wideToUtf8(ig::utf8ToWide(text)) == text, "UTF-8 conversion lost bytes");
}

} // namespace brevane::fuzz
