#include "core/store/store_archive.h"

#include "core/store/store_reader.h"
#include "core/common/utf8.h"
#include "core/store/users.h"

#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/library_version_type.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/split_free.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>

#include <algorithm>
#include <sstream>
#include <string_view>
#include <stdexcept>

namespace core = brevane::core;

BOOST_CLASS_VERSION(core::Users, 0)
BOOST_CLASS_VERSION(core::User::Impl, 2) // 2: NewestComplete
BOOST_CLASS_VERSION(core::Photo::Impl, 1)
BOOST_CLASS_VERSION(core::PhotoDesc, 1)

namespace brevane::core {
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
} // namespace brevane::core

namespace boost::serialization {

template <class Archive> void serialize(Archive& ar, core::PhotoDesc& d, const unsigned int)
{
    ar& make_nvp("id", d.id);
    ar& make_nvp("userName", d.userName);
    ar& make_nvp("filter", d.filter);
    ar& make_nvp("webUrl", d.webUrl);
    ar& make_nvp("originalUrl", d.originalUrl);
    ar& make_nvp("smallPicUrl", d.smallPicUrl);
    ar& make_nvp("mediumPicUrl", d.mediumPicUrl);
    ar& make_nvp("bigPicUrl", d.bigPicUrl);
    ar& make_nvp("title_utf8", d.title_utf8);
}

// Paths are kept as UTF-8 text: the library would convert wide strings back
// through the process locale, which fails for anything beyond ASCII under LANG=C.
template <class Archive> void save(Archive& ar, const core::Photo::Impl& p, const unsigned int)
{
    const core::PhotoDesc desc = p.desc.expand();
    ar << make_nvp("desc", desc);
    ar << make_nvp("thumbnail", p.thumbnailPath);
    ar << make_nvp("file", p.filePath);
}

template <class Archive> void load(Archive& ar, core::Photo::Impl& p, const unsigned int)
{
    core::PhotoDesc desc;
    ar >> make_nvp("desc", desc);
    p.desc = core::CompactPhotoDesc(desc);
    ar >> make_nvp("thumbnail", p.thumbnailPath);
    ar >> make_nvp("file", p.filePath);
    p.downloaded = true;
    // Thumbnails stay on disk: the view reads the few it shows when it shows them.
}

template <class Archive> void save(Archive& ar, const core::User::Impl& u, const unsigned int)
{
    ar << make_nvp("ParsedUrl", u.parsedUrl);
    ar << make_nvp("Title", u.title);
    const auto photos = u.photoRecords();
    ar << make_nvp("Photos", photos);
    const std::string newestComplete = u.newestComplete();
    ar << make_nvp("NewestComplete", newestComplete);
}

template <class Archive> void load(Archive& ar, core::User::Impl& u, const unsigned int version)
{
    ar >> make_nvp("ParsedUrl", u.parsedUrl);
    ar >> make_nvp("Title", u.title);
    // Read before the record is shared with anyone.
    const auto unshared = u.unshared();
    core::PointerListReader<core::Photo::Impl> photos(unshared.photoRecords);
    ar >> make_nvp("Photos", photos);
    u.linkReadPhotos(version >= 2);
    if (version >= 2)
        ar >> make_nvp("NewestComplete", unshared.newestComplete);
}

template <class Archive> void save(Archive& ar, const core::Users& users, const unsigned int)
{
    const auto records = users.records();
    ar << make_nvp("Users", records);
}

template <class Archive> void load(Archive& ar, core::Users& users, const unsigned int)
{
    // What was read before damage is kept: the list is handed over however the read ends.
    struct HandOver {
        core::Users& users;
        std::vector<std::shared_ptr<core::User::Impl>> records;
        ~HandOver() { users.assign(std::move(records)); }
    } read{users, {}};
    core::PointerListReader<core::User::Impl> list(read.records);
    ar >> make_nvp("Users", list);
}

template <class Archive> void load_construct_data(Archive&, core::User::Impl* u, const unsigned int)
{
    ::new (u) core::User::Impl(std::string(), std::string());
}

template <class Archive> void load_construct_data(Archive&, core::Photo::Impl* p, const unsigned int)
{
    ::new (p) core::Photo::Impl(core::PhotoDesc(), nullptr, std::string(), std::string());
}

} // namespace boost::serialization

BOOST_SERIALIZATION_SPLIT_FREE(core::Photo::Impl)
BOOST_SERIALIZATION_SPLIT_FREE(core::User::Impl)
BOOST_SERIALIZATION_SPLIT_FREE(core::Users)

namespace brevane::core {

bool writeStoreText(const Users& users, std::string& text)
{
    try {
        std::ostringstream stream;
        {
            boost::archive::xml_oarchive archive(stream);
            archive << boost::serialization::make_nvp("Users", users);
        }
        if (!stream)
            return false;
        text = std::move(stream).str();
        return true;
    } catch (const std::exception&) { // the archive library reports by throwing
        return false;
    }
}

bool readStoreTextWithArchive(std::string_view text, Users& users)
{
    bool whole = false;
    std::string readable = readableStoreText(text, whole);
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

} // namespace brevane::core
