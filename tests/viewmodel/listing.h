#pragma once

#include "ui/toolkit/notifylist.h"
#include "core/store/photo.h"
#include "ui/viewmodel/photoviewmodel.h"
#include "ui/viewmodel/userviewmodel.h"

#include <string>
#include <vector>

// What a user's photo grid shows, in grid order.
inline std::vector<std::string> photoIds(const ViewModel::UserViewModel& vm)
{
    std::vector<std::string> ids;
    for (const auto& item : vm.photoList()->items())
        ids.push_back(static_cast<ViewModel::PhotoViewModel*>(item.data())->record()->impl->desc.id);
    return ids;
}

inline std::vector<bool> newMarks(const ViewModel::UserViewModel& vm)
{
    std::vector<bool> marks;
    for (const auto& item : vm.photoList()->items())
        marks.push_back(static_cast<ViewModel::PhotoViewModel*>(item.data())->isNew());
    return marks;
}
