#include "ui/toolkit/notifylistmodel.h"

#include "ui/toolkit/notifylist.h"

namespace ComponentModel {

namespace {

QList<QPointer<QObject>> rowsOf(const NotifyList* list)
{
    QList<QPointer<QObject>> rows;
    if (!list)
        return rows;
    rows.reserve(list->count());
    for (const ItemPointer& item : list->items())
        rows.append(item.data());
    return rows;
}

} // namespace

NotifyListModel::NotifyListModel(NotifyList* list, QObject* parent)
    : QAbstractListModel(parent), m_list(list), m_rows(rowsOf(list))
{
    if (!list)
        return;
    connect(list, &NotifyList::listChanged, this, &NotifyListModel::listChanged);
    connect(list, &QObject::destroyed, this, &NotifyListModel::listDestroyed);
}

int NotifyListModel::rowCount(const QModelIndex&) const
{
    return m_list ? int(m_rows.size()) : 0;
}

QVariant NotifyListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.model() != this || role != ObjectRole || !m_list)
        return {};
    if (index.row() >= m_rows.size())
        return {};
    return QVariant::fromValue<QObject*>(m_rows.at(index.row()).data());
}

QHash<int, QByteArray> NotifyListModel::roleNames() const
{
    return {{ObjectRole, QByteArrayLiteral("object")}};
}

void NotifyListModel::listChanged(const ListChangedSignalArgs& args)
{
    if (!m_list)
        return;
    if (applies(args))
        apply(args);
    else if (args.action() != ListChangedSignalArgs::NoAction)
        reset(); // a change we cannot follow row by row: start the views afresh
}

// Whether the record describes a change from the rows we show to the list as it is now.
bool NotifyListModel::applies(const ListChangedSignalArgs& args) const
{
    const qsizetype rows = m_rows.size();
    const qsizetype added = args.newItems().size();
    const qsizetype removed = args.oldItems().size();
    const int newIndex = args.newIndex();
    const int oldIndex = args.oldIndex();
    const int now = m_list->count();
    switch (args.action()) {
    case ListChangedSignalArgs::AddAction:
        return added > 0 && newIndex >= 0 && newIndex <= rows && rows + added == now;
    case ListChangedSignalArgs::ReplaceAction:
        return removed > 0 && oldIndex >= 0 && oldIndex + removed <= rows && newIndex >= 0 &&
               newIndex <= rows - removed && rows - removed + added == now;
    case ListChangedSignalArgs::RemoveAction:
        return removed > 0 && oldIndex >= 0 && oldIndex + removed <= rows && rows - removed == now;
    case ListChangedSignalArgs::MoveAction:
        return removed > 0 && oldIndex >= 0 && oldIndex + removed <= rows && newIndex >= 0 &&
               newIndex + removed <= rows && rows == now;
    case ListChangedSignalArgs::SwapAction:
    case ListChangedSignalArgs::ClearAction:
        return true;
    default:
        return false;
    }
}

void NotifyListModel::apply(const ListChangedSignalArgs& args)
{
    switch (args.action()) {
    case ListChangedSignalArgs::AddAction:
        insertItems(args.newIndex(), args.newItems());
        break;
    case ListChangedSignalArgs::ReplaceAction:
        removeItems(args.oldIndex(), int(args.oldItems().size()));
        insertItems(args.newIndex(), args.newItems());
        break;
    case ListChangedSignalArgs::RemoveAction:
        removeItems(args.oldIndex(), int(args.oldItems().size()));
        break;
    case ListChangedSignalArgs::MoveAction:
        moveItems(args.oldIndex(), int(args.oldItems().size()), args.newIndex());
        break;
    default: // swap and clear
        reset();
        break;
    }
}

void NotifyListModel::insertItems(int first, const ItemList& items)
{
    if (items.isEmpty())
        return;
    beginInsertRows({}, first, first + int(items.size()) - 1);
    for (int i = 0; i < items.size(); ++i)
        m_rows.insert(first + i, items.at(i).data());
    endInsertRows();
}

void NotifyListModel::removeItems(int first, int count)
{
    beginRemoveRows({}, first, first + count - 1);
    m_rows.remove(first, count);
    endRemoveRows();
}

void NotifyListModel::moveItems(int from, int count, int to)
{
    // The record gives the index the rows have after the move; Qt counts the destination
    // before the move, so a move toward the end lands past the moved rows.
    const int destination = to > from ? to + count : to;
    if (!beginMoveRows({}, from, from + count - 1, {}, destination))
        return; // moved onto itself: nothing changed
    const QList<QPointer<QObject>> block = m_rows.mid(from, count);
    m_rows.remove(from, count);
    for (int i = 0; i < count; ++i)
        m_rows.insert(to + i, block.at(i));
    endMoveRows();
}

void NotifyListModel::reset()
{
    beginResetModel();
    m_rows = rowsOf(m_list);
    endResetModel();
}

void NotifyListModel::listDestroyed()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

} // namespace ComponentModel
