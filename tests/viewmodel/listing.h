/*
 * Test helpers that walk a user view model's photo list row by row, so a test can compare the
 * whole grid at once. photoIds gives each row's photo id, in grid order.
 */
#pragma once

#include "core/store/photo.h"
#include "ui/viewmodel/photolistmodel.h"
#include "ui/viewmodel/photoviewmodel.h"
#include "ui/viewmodel/userviewmodel.h"

#include <string>
#include <vector>

// What a user's photo grid shows, in grid order.
inline std::vector<std::string> photoIds(const brevane::viewmodel::UserViewModel& vm)
{
    std::vector<std::string> ids;
    for (int row = 0; row < vm.photoList()->count(); ++row)
        ids.emplace_back(vm.photoList()->recordAt(row)->record()->desc().id());
    return ids;
}

// Same rows as photoIds, with one flag per row telling whether the list marks that photo as new.
inline std::vector<bool> newMarks(const brevane::viewmodel::UserViewModel& vm)
{
    std::vector<bool> marks;
    for (int row = 0; row < vm.photoList()->count(); ++row)
        marks.push_back(vm.photoList()->isNewAt(row));
    return marks;
}
