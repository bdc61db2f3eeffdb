/*
 * Keeps a user's photo records in a vector sorted newest first by the site's id order, and merges
 * each delivered batch in as runs of rows that land together, each run being one row insertion. A
 * row's view model is made lazily by photoAt, except for records that arrive with fetched
 * thumbnail bytes: their view model is made in add so the bytes reach the picture provider at
 * once. data answers only the "object" role, handing out that view model.
 */
#include "ui/viewmodel/photolistmodel.h"

#include "core/site/photo_desc.h"
#include "core/store/photo.h"
#include "ui/viewmodel/photoviewmodel.h"

#include <algorithm>

namespace brevane::viewmodel {

PhotoListModel::PhotoListModel(ImageProviderPointer photos, QObject* parent)
    : QAbstractListModel(parent), photos_(std::move(photos))
{
}

PhotoListModel::~PhotoListModel() = default;

namespace {

// The one strict order used by both the sort and the searches: true when a's id is newer than b's.
bool newer(const PhotoListModel::PhotoPointer& a, const PhotoListModel::PhotoPointer& b)
{
    return brevane::site::newerId(a->id(), b->id());
}

} // namespace

void PhotoListModel::add(std::span<const PhotoPointer> records, bool isNew)
{
    std::vector<Entry> entries;
    entries.reserve(records.size());
    for (const PhotoPointer& record : records) {
        // Null records are dropped, so every stored entry has a record to dereference.
        if (!record)
            continue;
        Entry entry{record, isNew};
        // Bytes a load has just fetched go to the picture provider at once rather than
        // wait in the record until the row is shown.
        if (auto bytes = record->thumbnail(); bytes && !bytes->empty())
            entry.view = new PhotoViewModel(record, isNew, photos_, this);
        entries.push_back(std::move(entry));
    }
    // A stopped walk taken up again delivers older photos after newer ones; equal ids keep
    // the order they came in.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return newer(a.record, b.record); });
    // Worked example: with rows [9,5] and a batch [7,6,3], photos 7 and 6 both land before 5 and
    // go in as one insertion at row 1. Photo 3 lands at the end as a second insertion.
    std::size_t first = 0;
    while (first < entries.size()) {
        // After every row as new as this photo or newer.
        const auto place =
            std::upper_bound(entries_.begin(), entries_.end(), entries[first],
                             [](const Entry& a, const Entry& row) { return newer(a.record, row.record); });
        std::size_t end = first + 1;
        // The run grows while the next photo of the batch still sorts before the row at the
        // insertion point. At the end of the list, every remaining photo joins the run.
        while (end < entries.size() && (place == entries_.end() || newer(entries[end].record, place->record)))
            ++end;
        // The row is taken before the insert, which invalidates place.
        const int row = int(place - entries_.begin());
        // beginInsertRows must come before the vector changes, so attached views see the rows
        // appear.
        beginInsertRows({}, row, row + int(end - first) - 1);
        entries_.insert(place, std::make_move_iterator(entries.begin() + std::ptrdiff_t(first)),
                        std::make_move_iterator(entries.begin() + std::ptrdiff_t(end)));
        endInsertRows();
        first = end;
    }
}

PhotoViewModel* PhotoListModel::photoAt(int row) const
{
    // at throws on a row out of range rather than reading past the vector.
    Entry& entry = entries_.at(std::size_t(row));
    if (!entry.view)
        entry.view = new PhotoViewModel(entry.record, entry.isNew, photos_, const_cast<PhotoListModel*>(this));
    return entry.view;
}

bool PhotoListModel::hasThumbnailAt(int row) const
{
    const Entry& entry = entries_.at(std::size_t(row));
    // Once a view model exists, it has taken the bytes out of the record, so its photo id is the
    // only answer left.
    if (entry.view)
        return !entry.view->photo().isEmpty();
    const auto bytes = entry.record->thumbnail();
    return (bytes && !bytes->empty()) || !entry.record->thumbnailFile().empty();
}

int PhotoListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant PhotoListModel::data(const QModelIndex& index, int role) const
{
    // Indexes of another model, other roles and rows past the end all yield an empty QVariant.
    if (!index.isValid() || index.model() != this || role != ObjectRole || index.row() >= count())
        return {};
    return QVariant::fromValue<QObject*>(photoAt(index.row()));
}

QHash<int, QByteArray> PhotoListModel::roleNames() const
{
    return {{ObjectRole, QByteArrayLiteral("object")}};
}

} // namespace brevane::viewmodel
