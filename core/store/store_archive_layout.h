#pragma once

// What the store's XML archive says of each record, shared by the writer the program uses
// and the archive reader the tests hold the direct reader to: class versions and the photo
// description's fields. Each side adds its own save or load and splits them
// (BOOST_SERIALIZATION_SPLIT_FREE) after them.
#include "core/store/users.h"

#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/library_version_type.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/split_free.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>

BOOST_CLASS_VERSION(brevane::store::Users, 0)
BOOST_CLASS_VERSION(brevane::store::User::Impl, 2) // 2: NewestComplete
BOOST_CLASS_VERSION(brevane::store::Photo::Impl, 1)
BOOST_CLASS_VERSION(brevane::site::PhotoDesc, 1)

namespace boost::serialization {

template <class Archive> void serialize(Archive& ar, brevane::site::PhotoDesc& d, const unsigned int)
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

} // namespace boost::serialization
