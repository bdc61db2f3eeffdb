#pragma once

#include "ui/toolkit/listchangedsignalargs.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>

namespace brevane::toolkit {

class NotifyList;

// Shows a NotifyList to QML views: one row per item, the item itself under the role "object".
// The model never owns the list; once the list is gone it reports no rows.
class NotifyListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles { ObjectRole = Qt::UserRole + 1 };

    explicit NotifyListModel(NotifyList* list, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

protected slots:
    void listChanged(const brevane::toolkit::ListChangedSignalArgs& args);

private:
    bool applies(const ListChangedSignalArgs& args) const;
    void apply(const ListChangedSignalArgs& args);
    void insertItems(int first, const ItemList& items);
    void removeItems(int first, int count);
    void moveItems(int from, int count, int to);
    void reset();
    void listDestroyed();

    QPointer<NotifyList> list_;
    // The rows as the views last heard of them. The list has already changed when its signal
    // arrives, but views must see the old rows between a begin and an end notification.
    QList<QPointer<QObject>> rows_;
};

} // namespace brevane::toolkit
