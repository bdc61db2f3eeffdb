#pragma once

#include "core/common/utf8.h"
#include "core/store/users.h"

#include <map>
#include <sstream>
#include <string>

namespace brevane::fuzz {

// Everything a store read leaves in the list, as text, so that two readers can be
// compared: each record's fields, which entries share a record, the wrappers and
// their order, and which wrapper each record points back to.
inline std::string describeStore(const store::Users& users)
{
    std::map<const void*, std::size_t> numbers;
    const auto number = [&](const void* record) { return numbers.emplace(record, numbers.size()).first->second; };
    std::ostringstream out;
    for (const auto& impl : users.records()) {
        out << "user #" << number(impl.get()) << " wrapper #" << number(impl->wrapper().get()) << " [" << impl->name()
            << "] [" << impl->listAddress() << "] newest complete [" << impl->newestComplete() << "]\n";
        for (const auto& photo : impl->photoRecords()) {
            const auto d = photo->desc().expand();
            out << "  photo #" << number(photo.get()) << " wrapper #" << number(photo->wrapper().get()) << " [" << d.id
                << "][" << d.userName << "][" << d.filter << "][" << d.webUrl << "][" << d.originalUrl << "]["
                << d.smallPicUrl << "][" << d.mediumPicUrl << "][" << d.bigPicUrl << "][" << d.title_utf8 << "]["
                << photo->thumbnailPath() << "][" << photo->filePath() << "] downloaded " << photo->downloaded()
                << " bytes " << (photo->thumbnailData() != nullptr) << '\n';
        }
        out << "  shown:";
        for (const auto& photo : impl->photoList())
            out << " #" << number(photo.get()) << " of #" << number(photo->record().get());
        out << "\n  ids known:";
        for (const auto& photo : impl->photoRecords())
            out << ' ' << impl->hasPhoto(photo->desc().id());
        out << '\n';
    }
    return out.str();
}

} // namespace brevane::fuzz
