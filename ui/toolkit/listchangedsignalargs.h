#pragma once

#include "ui/toolkit/signalargs.h"

#include <QList>
#include <QSharedPointer>

namespace brevane::toolkit {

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
        : SignalArgs(sender), action_(action), newIndex_(newIndex), oldIndex_(oldIndex), newItems_(newItems),
          oldItems_(oldItems)
    {
    }

    Action action() const { return action_; }
    int newIndex() const { return newIndex_; }
    int oldIndex() const { return oldIndex_; }
    const ItemList& newItems() const { return newItems_; }
    const ItemList& oldItems() const { return oldItems_; }

private:
    Action action_ = NoAction;
    int newIndex_ = -1;
    int oldIndex_ = -1;
    ItemList newItems_;
    ItemList oldItems_;
};

} // namespace brevane::toolkit

Q_DECLARE_METATYPE(brevane::toolkit::ListChangedSignalArgs)
