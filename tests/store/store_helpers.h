/*
 * Test helpers that build a folder handle's users and photos in memory the way a load would, and
 * flatten them back to name or id lists for comparison. addUser appends a user to the handle's
 * list first, then adds one photo per id, with file paths worked out by PhotoPlaces and an
 * optional small thumbnail written to disk. titles and both ids overloads keep list order.
 * expectLinked checks that each user and photo record and its wrapper point at each other.
 */
#pragma once

#include "core/store/folder_handle.h"
#include "core/store/photo_places.h"
#include "core/common/utf8.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace store_helpers {

using namespace brevane::store;

inline brevane::site::PhotoDesc describe(const std::string& id, const std::string& owner)
{
    brevane::site::PhotoDesc d;
    d.id = id;
    d.userName = owner;
    d.filter = "Lomo";
    d.webUrl = "http://v/p/" + id + "/";
    d.originalUrl = "http://img/" + id + "_o.jpg";
    d.smallPicUrl = "http://img/" + id + "_s.jpg";
    d.mediumPicUrl = "http://img/" + id + "_m.jpg";
    d.bigPicUrl = "http://img/" + id + "_l.jpg";
    d.title_utf8 = "caption of " + id;
    return d;
}

// Appends a user with photos of the given ids (in that order) to the handle's list,
// as a load would; thumbnails are written into folder/thumbs when bytes are given.
inline std::shared_ptr<User::Impl> addUser(FolderHandle& handle, const std::string& name,
                                           const std::vector<std::string>& ids, bool writeThumbs = false)
{
    auto impl = std::make_shared<User::Impl>(name, "http://v/n/" + name + "/");
    handle.users()->append(impl);
    // Where the files of a read store are worked out to be.
    const PhotoPlaces places(handle.folder(), name);
    // The thumbnail folder must exist before any photo writes into it below.
    if (writeThumbs)
        std::filesystem::create_directories(places.thumbnailFolder());
    for (const auto& id : ids) {
        // Thumbnail bytes are 't', 'h' and the id's length, so "2_1" gives {'t','h',3}; they reach
        // the photo only when writeThumbs is set.
        auto bytes = std::make_shared<Bytes>(Bytes{'t', 'h', static_cast<unsigned char>(id.size())});
        auto photo = std::make_shared<Photo::Impl>(describe(id, name), writeThumbs ? bytes : nullptr,
                                                   places.thumbnailFile(id), places.pictureFile(id));
        if (writeThumbs)
            photo->writeThumbnail();
        impl->addPhoto(photo);
    }
    return impl;
}

inline std::vector<std::string> titles(const Users& users)
{
    std::vector<std::string> result;
    for (const auto& u : users.records())
        result.push_back(u->name());
    return result;
}

inline std::vector<std::string> ids(const std::vector<std::shared_ptr<Photo>>& photos)
{
    std::vector<std::string> result;
    for (const auto& p : photos)
        result.emplace_back(p->record()->desc().id());
    return result;
}

inline std::vector<std::string> ids(const std::vector<std::shared_ptr<Photo::Impl>>& photos)
{
    std::vector<std::string> result;
    for (const auto& p : photos)
        result.emplace_back(p->desc().id());
    return result;
}

// Every invariant the records promise after a read.
inline void expectLinked(const Users& users)
{
    for (const auto& impl : users.records()) {
        ASSERT_TRUE(impl->wrapper());
        EXPECT_EQ(impl->wrapper()->record(), impl);
        // A failed ASSERT returns from expectLinked, so later users go unchecked.
        ASSERT_EQ(impl->photoList().size(), impl->photoRecords().size());
        for (const auto& p : impl->photoRecords()) {
            ASSERT_TRUE(p->wrapper());
            EXPECT_EQ(p->wrapper()->record(), p);
            EXPECT_TRUE(impl->hasPhoto(p->desc().id()));
        }
    }
}

} // namespace store_helpers
