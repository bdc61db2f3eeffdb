#pragma once

#include "ui/toolkit/listchangedsignalargs.h"

#include <QObject>

namespace brevane::toolkit {

// An observable list of shared QObject items. Every change is announced after it happened by
// exactly one listChanged signal. Items are held strongly; a removed item lives on at least
// until every receiver of the signal has returned. GUI thread only.
class NotifyList : public QObject {
    Q_OBJECT
public:
    explicit NotifyList(QObject* parent = nullptr);
    ~NotifyList() override;

    int count() const { return int(items_.size()); }
    bool isEmpty() const { return items_.isEmpty(); }
    // 0 <= index < count() is the caller's duty.
    ItemPointer at(int index) const { return items_.at(index); }
    const ItemList& items() const { return items_; }

    int indexOf(const QObject* object, int from = 0) const;
    int indexOf(const ItemPointer& item, int from = 0) const { return indexOf(item.data(), from); }

    void insert(int index, const ItemPointer& item);
    void append(const ItemPointer& item);
    void replace(int index, const ItemPointer& item);
    void removeAt(int index);
    void move(int from, int to);
    void swap(int i, int j);
    void clear();

signals:
    void listChanged(const brevane::toolkit::ListChangedSignalArgs& args);

protected:
    // Called with each item before insert() or append() stores it; a derived list may prepare
    // or connect the item here.
    virtual void itemAdding(const ItemPointer& item);

private:
    void announce(ListChangedSignalArgs::Action action, int newIndex, int oldIndex, const ItemList& newItems,
                  const ItemList& oldItems);

    ItemList items_;
};

} // namespace brevane::toolkit
