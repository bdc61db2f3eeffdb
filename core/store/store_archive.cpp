#include "core/store/store_archive.h"

#include "core/store/store_archive_layout.h"

#include <boost/archive/xml_oarchive.hpp>

#include <sstream>

namespace store = brevane::store;

namespace boost::serialization {

// Paths are kept as UTF-8 text: the library would convert wide strings back
// through the process locale, which fails for anything beyond ASCII under LANG=C.
template <class Archive> void save(Archive& ar, const store::Photo::Impl& p, const unsigned int)
{
    const brevane::site::PhotoDesc desc = p.desc().expand();
    ar << make_nvp("desc", desc);
    ar << make_nvp("thumbnail", p.thumbnailPath());
    ar << make_nvp("file", p.filePath());
}

template <class Archive> void save(Archive& ar, const store::User::Impl& u, const unsigned int)
{
    ar << make_nvp("ParsedUrl", u.listAddress());
    ar << make_nvp("Title", u.name());
    const auto photos = u.photoRecords();
    ar << make_nvp("Photos", photos);
    const std::string newestComplete = u.newestComplete();
    ar << make_nvp("NewestComplete", newestComplete);
}

template <class Archive> void save(Archive& ar, const store::Users& users, const unsigned int)
{
    const auto records = users.records();
    ar << make_nvp("Users", records);
}

} // namespace boost::serialization

BOOST_SERIALIZATION_SPLIT_FREE(store::Photo::Impl)
BOOST_SERIALIZATION_SPLIT_FREE(store::User::Impl)
BOOST_SERIALIZATION_SPLIT_FREE(store::Users)

namespace brevane::store {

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

} // namespace brevane::store
