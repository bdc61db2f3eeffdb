/*
 * Mirrors a NotifyList as a Qt list model whose one role, "object", gives each item as a QObject.
 * The model keeps its own snapshot of rows, taken at construction and edited in step with each
 * listChanged record. A record that fits that snapshot and the list's current count is replayed as
 * insert, remove or move notifications; anything else rebuilds the snapshot in a model reset. When
 * the list is destroyed the rows are dropped.
 */
#include "componentmodel/notifylistmodel.h"

#include "componentmodel/notifylist.h"

namespace ComponentModel {

namespace {

// Snapshot of the list's items in order, held as guarded pointers so that an item deleted later
// reads as null instead of dangling; a null list gives no rows.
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

// Index of the last row of a block that starts at first: a block of three items at row 2 ends at
// row 4.
int lastRow(int first, const ItemList& items) { return first + int(items.size()) - 1; }

} // namespace

NotifyListModel::NotifyListModel(NotifyList* list, QObject* parent)
    : QAbstractListModel(parent), m_list(list), m_rows(rowsOf(list))
{
    // Without a list there is nothing to follow, so the model stays empty.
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
    // Guards against a row past the snapshot; a row whose item was deleted gives a null object.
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
    // A record that does not fit is not applied piece by piece, since a wrong row count would
    // mislead the attached views; NoAction changes nothing.
    if (applies(args))
        apply(args);
    else if (args.action() != ListChangedSignalArgs::NoAction)
        reset(); // a change we cannot follow row by row: start the views afresh
}

// Whether the record describes a change from the rows we show to the list as it is now.
bool NotifyListModel::applies(const ListChangedSignalArgs& args) const
{
    // Each case needs its indices inside the current snapshot, and the snapshot's size as changed
    // by the record must equal the list's count now: with 4 rows shown, adding 2 at index 4 fits
    // only if the list now holds 6.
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
    // Both end in a reset, so no check is needed.
    case ListChangedSignalArgs::ClearAction:
        return true;
    default:
        return false;
    }
}

void NotifyListModel::apply(const ListChangedSignalArgs& args)
{
    const QModelIndex root;
    const int newIndex = args.newIndex();
    const int oldIndex = args.oldIndex();
    switch (args.action()) {
    case ListChangedSignalArgs::AddAction:
        beginInsertRows(root, newIndex, lastRow(newIndex, args.newItems()));
        for (int i = 0; i < args.newItems().size(); ++i)
            m_rows.insert(newIndex + i, args.newItems().at(i).data());
        endInsertRows();
        break;
    case ListChangedSignalArgs::ReplaceAction:
        beginRemoveRows(root, oldIndex, lastRow(oldIndex, args.oldItems()));
        m_rows.remove(oldIndex, args.oldItems().size());
        endRemoveRows();
        // A replace may bring no new items, and an empty block would give a last row before its
        // first.
        if (!args.newItems().isEmpty()) {
            beginInsertRows(root, newIndex, lastRow(newIndex, args.newItems()));
            for (int i = 0; i < args.newItems().size(); ++i)
                m_rows.insert(newIndex + i, args.newItems().at(i).data());
            endInsertRows();
        }
        break;
    case ListChangedSignalArgs::RemoveAction:
        beginRemoveRows(root, oldIndex, lastRow(oldIndex, args.oldItems()));
        m_rows.remove(oldIndex, args.oldItems().size());
        endRemoveRows();
        break;
    case ListChangedSignalArgs::MoveAction: {
        // The record gives the index the rows have after the move; Qt counts the destination
        // before the move, so a move toward the end lands past the moved rows.
        const int moved = int(args.oldItems().size());
        // For rows A B C D, moving B from 1 to 2 gives A C B D; Qt is told destination 3, the row
        // that B goes before in the unmoved list.
        const int destination = newIndex > oldIndex ? newIndex + moved : newIndex;
        if (!beginMoveRows(root, oldIndex, oldIndex + moved - 1, root, destination))
            break; // moved onto itself: nothing changed
        // The snapshot is edited with the after-move index, as the record gives it.
        const QList<QPointer<QObject>> block = m_rows.mid(oldIndex, moved);
        m_rows.remove(oldIndex, moved);
        for (int i = 0; i < moved; ++i)
            m_rows.insert(newIndex + i, block.at(i));
        endMoveRows();
        break;
    }
    default: // swap and clear
        reset();
        break;
    }
}

void NotifyListModel::reset()
{
    beginResetModel();
    // Rebuilt from the list as it is now, so that records which could not be followed no longer
    // matter.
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
