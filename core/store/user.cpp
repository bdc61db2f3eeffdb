#include "core/store/user.h"

#include "core/common/utf8.h"

namespace brevane::core {

User::User(std::shared_ptr<Impl> impl) : impl(std::move(impl)) {}

std::string User::name() const
{
    return impl->title;
}

std::wstring User::wideName() const
{
    return utf8ToWide(impl->title);
}

User::Impl::Impl(std::string name, std::string listAddress) : title(std::move(name)), parsedUrl(std::move(listAddress))
{
}

std::shared_ptr<Photo> User::Impl::addPhoto(const std::shared_ptr<Photo::Impl>& photo)
{
    auto wrapper = std::make_shared<Photo>(photo);
    photo->photo = wrapper;
    const std::lock_guard lock(photoMutex);
    photoImpls.push_back(photo);
    photos.push_back(wrapper);
    photoIds.insert(photo->desc.id);
    return wrapper;
}

bool User::Impl::hasPhoto(const std::string& id) const
{
    const std::lock_guard lock(photoMutex);
    return photoIds.count(id) != 0;
}

std::vector<std::shared_ptr<Photo>> User::Impl::photoList() const
{
    const std::lock_guard lock(photoMutex);
    return photos;
}

} // namespace brevane::core
