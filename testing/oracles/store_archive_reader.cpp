#include "testing/oracles/store_archive_reader.h"

#include "core/store/record_builder.h"
#include "core/store/store_archive_layout.h"
#include "core/store/store_reader.h"

#include <boost/archive/xml_iarchive.hpp>

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace store = brevane::store;

namespace brevane::oracles {
namespace {

struct DamagedStore : std::runtime_error {
    DamagedStore() : std::runtime_error("damaged store") {}
};

// Reads a list written as a vector of shared pointers, in the vector's place
// (same class information, hence the same class ids). Unlike the library's vector
// reader it does not reserve what the count claims, and it refuses null entries,
// which the records cannot hold.
template <class T> struct PointerListReader {
    explicit PointerListReader(std::vector<std::shared_ptr<T>>& list) : list(list) {}

    template <class Archive> void serialize(Archive& ar, const unsigned int)
    {
        boost::serialization::collection_size_type count;
        ar >> BOOST_SERIALIZATION_NVP(count);
        boost::serialization::item_version_type item_version(0);
        if (boost::serialization::library_version_type(3) < ar.get_library_version())
            ar >> BOOST_SERIALIZATION_NVP(item_version);
        list.reserve(std::min<std::size_t>(count, 4096));
        for (std::size_t i = 0; i < count; ++i) {
            std::shared_ptr<T> item;
            ar >> boost::serialization::make_nvp("item", item);
            if (!item)
                throw DamagedStore();
            list.push_back(std::move(item));
        }
    }

    std::vector<std::shared_ptr<T>>& list;
};

// Whether only the closing root tag is left after the users.
bool onlyRootEndLeft(std::string_view text, std::istream& stream)
{
    const auto at = stream.tellg();
    if (at < 0)
        return false;
    std::size_t i = static_cast<std::size_t>(at);
    const auto skipSpace = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
            ++i;
    };
    skipSpace();
    static constexpr std::string_view rootEnd = "</boost_serialization>";
    if (text.compare(i, rootEnd.size(), rootEnd) != 0)
        return false;
    i += rootEnd.size();
    skipSpace();
    return i == text.size();
}

} // namespace
} // namespace brevane::oracles

namespace boost::serialization {

template <class Archive> void load(Archive& ar, store::Photo::Impl& p, const unsigned int)
{
    brevane::site::PhotoDesc desc;
    ar >> make_nvp("desc", desc);
    store::RecordBuilder::setDescription(p, desc);
    ar >> make_nvp("thumbnail", store::RecordBuilder::thumbnailPath(p));
    ar >> make_nvp("file", store::RecordBuilder::filePath(p));
    p.setDownloaded(true);
    // Thumbnails stay on disk: the view reads the few it shows when it shows them.
}

template <class Archive> void load(Archive& ar, store::User::Impl& u, const unsigned int version)
{
    ar >> make_nvp("ParsedUrl", store::RecordBuilder::listAddress(u));
    ar >> make_nvp("Title", store::RecordBuilder::name(u));
    // Read before the record is shared with anyone.
    brevane::oracles::PointerListReader<store::Photo::Impl> photos(store::RecordBuilder::photoRecords(u));
    ar >> make_nvp("Photos", photos);
    u.linkReadPhotos(version >= 2);
    if (version >= 2)
        ar >> make_nvp("NewestComplete", store::RecordBuilder::newestComplete(u));
}

template <class Archive> void load(Archive& ar, store::Users& users, const unsigned int)
{
    // What was read before damage is kept: the list is handed over however the read ends.
    struct HandOver {
        store::Users& users;
        std::vector<std::shared_ptr<store::User::Impl>> records;
        ~HandOver() { users.assign(std::move(records)); }
    } read{users, {}};
    brevane::oracles::PointerListReader<store::User::Impl> list(read.records);
    ar >> make_nvp("Users", list);
}

template <class Archive> void load_construct_data(Archive&, store::User::Impl* u, const unsigned int)
{
    ::new (u) store::User::Impl(std::string(), std::string());
}

template <class Archive> void load_construct_data(Archive&, store::Photo::Impl* p, const unsigned int)
{
    ::new (p) store::Photo::Impl(brevane::site::PhotoDesc(), nullptr, std::string(), std::string());
}

} // namespace boost::serialization

BOOST_SERIALIZATION_SPLIT_FREE(store::Photo::Impl)
BOOST_SERIALIZATION_SPLIT_FREE(store::User::Impl)
BOOST_SERIALIZATION_SPLIT_FREE(store::Users)

namespace brevane::oracles {

bool readStoreTextWithArchive(std::string_view text, store::Users& users)
{
    bool whole = false;
    std::string readable = store::readableStoreText(text, whole);
    bool ok = false;
    try {
        if (!readable.empty()) {
            // Moved in: a large store is not copied once more.
            std::istringstream stream(std::move(readable));
            boost::archive::xml_iarchive archive(stream);
            archive >> boost::serialization::make_nvp("Users", users);
            // The archive checks its closing tag when destroyed and would throw from
            // the destructor; it skips that while an exception is in flight.
            if (!onlyRootEndLeft(stream.view(), stream))
                throw DamagedStore();
        }
        ok = whole;
    } catch (const std::exception&) { // the archive library's errors, and a damaged list
        ok = false;
    }
    return ok;
}

} // namespace brevane::oracles
