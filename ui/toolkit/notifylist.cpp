/*
 * Keeps the list of shared items and turns each mutation into one ListChangedSignalArgs record.
 * announce emits that record after the list already holds its new state. Adding calls itemAdding
 * first, and removals hold the dropped items in a local strong reference until the record has been
 * emitted.
 */
#include "ui/toolkit/notifylist.h"

namespace brevane::toolkit {

NotifyList::NotifyList(QObject* parent) : QObject(parent) {}

NotifyList::~NotifyList() = default;

int NotifyList::indexOf(const QObject* object, int from) const
{
    // Compares raw pointers; a negative `from` counts as 0, and -1 means not found at or after it.
    for (int i = qMax(from, 0); i < count(); ++i) {
        if (items_.at(i).data() == object)
            return i;
    }
    return -1;
}

void NotifyList::insert(int index, const ItemPointer& item)
{
    itemAdding(item);
    items_.insert(index, item);
    announce(ListChangedSignalArgs::AddAction, index, -1, {item}, {});
}

void NotifyList::append(const ItemPointer& item)
{
    itemAdding(item);
    items_.append(item);
    announce(ListChangedSignalArgs::AddAction, count() - 1, -1, {item}, {});
}

void NotifyList::replace(int index, const ItemPointer& item)
{
    // The record keeps the old item alive until every receiver has seen it.
    const ItemPointer old = items_.at(index);
    items_.replace(index, item);
    announce(ListChangedSignalArgs::ReplaceAction, index, index, {item}, {old});
}

void NotifyList::removeAt(int index)
{
    const ItemPointer old = items_.takeAt(index);
    announce(ListChangedSignalArgs::RemoveAction, -1, index, {}, {old});
}

void NotifyList::move(int from, int to)
{
    // The item now sits at `to`, so the record names that same item as both new and old.
    items_.move(from, to);
    const ItemPointer moved = items_.at(to);
    announce(ListChangedSignalArgs::MoveAction, to, from, {moved}, {moved});
}

void NotifyList::swap(int i, int j)
{
    items_.swapItemsAt(i, j);
    // Both items are read after the swap: at(j) is the one that came from i, and at(i) the one
    // that came from j.
    announce(ListChangedSignalArgs::SwapAction, j, i, {items_.at(j)}, {items_.at(i)});
}

void NotifyList::clear()
{
    // An empty list announces nothing.
    if (items_.isEmpty())
        return;
    ItemList old;
    old.swap(items_);
    announce(ListChangedSignalArgs::ClearAction, -1, -1, {}, old);
}

void NotifyList::itemAdding(const ItemPointer&) {}

void NotifyList::announce(ListChangedSignalArgs::Action action, int newIndex, int oldIndex, const ItemList& newItems,
                          const ItemList& oldItems)
{
    const ListChangedSignalArgs args(this, action, newIndex, oldIndex, newItems, oldItems);
    emit listChanged(args);
}

} // namespace brevane::toolkit
