#include "ui/viewmodel/photolistmodel.h"

#include "core/store/photo.h"
#include "ui/viewmodel/photoviewmodel.h"

namespace ViewModel {

PhotoListModel::PhotoListModel(ImageProviderPointer photos, QObject* parent)
    : QAbstractListModel(parent), m_photos(std::move(photos))
{
}

PhotoListModel::~PhotoListModel() = default;

void PhotoListModel::insert(int row, std::span<const PhotoPointer> records, bool isNew)
{
    std::vector<Entry> entries;
    entries.reserve(records.size());
    for (const PhotoPointer& record : records) {
        if (!record)
            continue;
        Entry entry{record, isNew};
        // Bytes a load has just fetched go to the picture provider at once rather than
        // wait in the record until the row is shown.
        if (auto bytes = record->thumbnail(); bytes && !bytes->empty())
            entry.view = new PhotoViewModel(record, isNew, m_photos, this);
        entries.push_back(std::move(entry));
    }
    if (entries.empty())
        return;
    row = std::clamp(row, 0, count());
    beginInsertRows({}, row, row + int(entries.size()) - 1);
    m_entries.insert(m_entries.begin() + row, std::make_move_iterator(entries.begin()),
                     std::make_move_iterator(entries.end()));
    endInsertRows();
}

PhotoViewModel* PhotoListModel::photoAt(int row) const
{
    Entry& entry = m_entries.at(std::size_t(row));
    if (!entry.view)
        entry.view = new PhotoViewModel(entry.record, entry.isNew, m_photos, const_cast<PhotoListModel*>(this));
    return entry.view;
}

bool PhotoListModel::hasThumbnailAt(int row) const
{
    const Entry& entry = m_entries.at(std::size_t(row));
    if (entry.view)
        return !entry.view->photo().isEmpty();
    const auto bytes = entry.record->thumbnail();
    return (bytes && !bytes->empty()) || !entry.record->impl->thumbnailPath.empty();
}

int PhotoListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant PhotoListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.model() != this || role != ObjectRole || index.row() >= count())
        return {};
    return QVariant::fromValue<QObject*>(photoAt(index.row()));
}

QHash<int, QByteArray> PhotoListModel::roleNames() const
{
    return {{ObjectRole, QByteArrayLiteral("object")}};
}

} // namespace ViewModel
