/*
 * Mirrors a NotifyList as a list model by keeping its own rows as weak pointers, built by rowsOf
 * at construction and on each reset. applies checks each listChanged record against those rows and
 * the list's current count. A record that fits is replayed as insert, remove or move
 * notifications; anything else resets the views. Once the list is destroyed, the model answers
 * empty.
 */
#include "ui/toolkit/notifylistmodel.h"

#include "ui/toolkit/notifylist.h"

namespace brevane::toolkit {

namespace {

QList<QPointer<QObject>> rowsOf(const NotifyList* list)
{
    QList<QPointer<QObject>> rows;
    // A null list gives no rows, and the constructor then connects nothing.
    if (!list)
        return rows;
    rows.reserve(list->count());
    for (const ItemPointer& item : list->items())
        rows.append(item.data());
    return rows;
}

} // namespace

NotifyListModel::NotifyListModel(NotifyList* list, QObject* parent)
    : QAbstractListModel(parent), list_(list), rows_(rowsOf(list))
{
    if (!list)
        return;
    connect(list, &NotifyList::listChanged, this, &NotifyListModel::listChanged);
    connect(list, &QObject::destroyed, this, &NotifyListModel::listDestroyed);
}

int NotifyListModel::rowCount(const QModelIndex&) const
{
    return list_ ? int(rows_.size()) : 0;
}

QVariant NotifyListModel::data(const QModelIndex& index, int role) const
{
    // Only the object role is served; a row whose item was destroyed gives a null object, since
    // rows_ holds weak pointers.
    if (!index.isValid() || index.model() != this || role != ObjectRole || !list_)
        return {};
    if (index.row() >= rows_.size())
        return {};
    return QVariant::fromValue<QObject*>(rows_.at(index.row()).data());
}

QHash<int, QByteArray> NotifyListModel::roleNames() const
{
    return {{ObjectRole, QByteArrayLiteral("object")}};
}

void NotifyListModel::listChanged(const ListChangedSignalArgs& args)
{
    if (!list_)
        return;
    if (applies(args))
        apply(args);
    else if (args.action() != ListChangedSignalArgs::NoAction)
        reset(); // a change we cannot follow row by row: start the views afresh
}

// Whether the record describes a change from the rows we show to the list as it is now.
bool NotifyListModel::applies(const ListChangedSignalArgs& args) const
{
    // Each case checks that the indices lie inside the old rows and that old count plus added
    // minus removed equals the list's count now. Example: 3 rows, one item added at 3, list now 4:
    // 3 + 1 == 4, so it applies. A record that arrives after further changes fails and causes a
    // reset.
    const qsizetype rows = rows_.size();
    const qsizetype added = args.newItems().size();
    const qsizetype removed = args.oldItems().size();
    const int newIndex = args.newIndex();
    const int oldIndex = args.oldIndex();
    const int now = list_->count();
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
    // Both are replayed by a full reset, so any record of them fits.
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
        // Views see the old rows go and the new ones come in.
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
        rows_.insert(first + i, items.at(i).data());
    endInsertRows();
}

void NotifyListModel::removeItems(int first, int count)
{
    beginRemoveRows({}, first, first + count - 1);
    rows_.remove(first, count);
    endRemoveRows();
}

void NotifyListModel::moveItems(int from, int count, int to)
{
    // The record gives the index the rows have after the move; Qt counts the destination
    // before the move, so a move toward the end lands past the moved rows.
    const int destination = to > from ? to + count : to;
    // Example: moving one row from 1 to 3 gives destination 4. Qt refuses a destination inside the
    // source range or just after it.
    if (!beginMoveRows({}, from, from + count - 1, {}, destination))
        return; // moved onto itself: nothing changed
    const QList<QPointer<QObject>> block = rows_.mid(from, count);
    rows_.remove(from, count);
    for (int i = 0; i < count; ++i)
        rows_.insert(to + i, block.at(i));
    endMoveRows();
}

void NotifyListModel::reset()
{
    beginResetModel();
    // Rebuilds from the list as it is now, which catches up any change the records could not
    // describe.
    rows_ = rowsOf(list_);
    endResetModel();
}

void NotifyListModel::listDestroyed()
{
    // Runs on the list's destroyed signal; rows_ is emptied inside a reset so views drop every
    // row.
    beginResetModel();
    rows_.clear();
    endResetModel();
}

} // namespace brevane::toolkit
