#include "ui/toolkit/notifylist.h"

namespace ComponentModel {

NotifyList::NotifyList(QObject* parent) : QObject(parent) {}

NotifyList::~NotifyList() = default;

int NotifyList::indexOf(const QObject* object, int from) const
{
    for (int i = qMax(from, 0); i < count(); ++i) {
        if (m_items.at(i).data() == object)
            return i;
    }
    return -1;
}

void NotifyList::insert(int index, const ItemPointer& item)
{
    itemAdding(item);
    m_items.insert(index, item);
    announce(ListChangedSignalArgs::AddAction, index, -1, {item}, {});
}

void NotifyList::append(const ItemPointer& item)
{
    itemAdding(item);
    m_items.append(item);
    announce(ListChangedSignalArgs::AddAction, count() - 1, -1, {item}, {});
}

void NotifyList::replace(int index, const ItemPointer& item)
{
    // The record keeps the old item alive until every receiver has seen it.
    const ItemPointer old = m_items.at(index);
    m_items.replace(index, item);
    announce(ListChangedSignalArgs::ReplaceAction, index, index, {item}, {old});
}

void NotifyList::removeAt(int index)
{
    const ItemPointer old = m_items.takeAt(index);
    announce(ListChangedSignalArgs::RemoveAction, -1, index, {}, {old});
}

void NotifyList::move(int from, int to)
{
    m_items.move(from, to);
    const ItemPointer moved = m_items.at(to);
    announce(ListChangedSignalArgs::MoveAction, to, from, {moved}, {moved});
}

void NotifyList::swap(int i, int j)
{
    m_items.swapItemsAt(i, j);
    announce(ListChangedSignalArgs::SwapAction, j, i, {m_items.at(j)}, {m_items.at(i)});
}

void NotifyList::clear()
{
    if (m_items.isEmpty())
        return;
    ItemList old;
    old.swap(m_items);
    announce(ListChangedSignalArgs::ClearAction, -1, -1, {}, old);
}

void NotifyList::itemAdding(const ItemPointer&) {}

void NotifyList::announce(ListChangedSignalArgs::Action action, int newIndex, int oldIndex, const ItemList& newItems,
                          const ItemList& oldItems)
{
    const ListChangedSignalArgs args(this, action, newIndex, oldIndex, newItems, oldItems);
    emit listChanged(args);
}

} // namespace ComponentModel
