#pragma once

#include "ui/toolkit/signalargs.h"

#include <QList>
#include <QSharedPointer>

namespace ComponentModel {

using ItemPointer = QSharedPointer<QObject>;
using ItemList = QList<ItemPointer>;

// What changed in a NotifyList. The record holds strong references to the items it names, so
// a removed item stays alive for as long as a copy of the record does.
class ListChangedSignalArgs : public SignalArgs {
    Q_GADGET
public:
    // The numbers are part of the interface: QML and stored connections compare them.
    enum Action {
        NoAction = 0,
        AddAction = 1,
        ReplaceAction = 2,
        RemoveAction = 3,
        MoveAction = 4,
        SwapAction = 5,
        ClearAction = 6,
    };
    Q_ENUM(Action)

    ListChangedSignalArgs() = default;
    ListChangedSignalArgs(QObject* sender, Action action, int newIndex, int oldIndex, const ItemList& newItems,
                          const ItemList& oldItems)
        : SignalArgs(sender), m_action(action), m_newIndex(newIndex), m_oldIndex(oldIndex), m_newItems(newItems),
          m_oldItems(oldItems)
    {
    }

    Action action() const { return m_action; }
    int newIndex() const { return m_newIndex; }
    int oldIndex() const { return m_oldIndex; }
    const ItemList& newItems() const { return m_newItems; }
    const ItemList& oldItems() const { return m_oldItems; }

private:
    Action m_action = NoAction;
    int m_newIndex = -1;
    int m_oldIndex = -1;
    ItemList m_newItems;
    ItemList m_oldItems;
};

} // namespace ComponentModel

Q_DECLARE_METATYPE(ComponentModel::ListChangedSignalArgs)
