#pragma once

#include <QAbstractListModel>

#include <memory>
#include <span>
#include <vector>

namespace brevane::toolkit {
class ImageProvider;
}
namespace brevane::store {
class Photo;
} // namespace brevane::store

namespace brevane::viewmodel {

class PhotoViewModel;

// A user's photos for the grid: one row per photo, its view model under the role "object",
// newest first by the site's order of ids whatever order loads deliver them in.
// A restored user brings thousands of photos and the grid shows a few, so a photo's view
// model is made when a view first asks for its row and kept from then on.
class PhotoListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles { ObjectRole = Qt::UserRole + 1 };
    using PhotoPointer = std::shared_ptr<brevane::store::Photo>;
    using ImageProviderPointer = std::shared_ptr<toolkit::ImageProvider>;

    explicit PhotoListModel(ImageProviderPointer photos, QObject* parent = nullptr);
    ~PhotoListModel() override;

    // Each photo goes in at its place in the order; photos that land together go in as
    // one change.
    void add(std::span<const PhotoPointer> records, bool isNew);

    int count() const { return int(entries_.size()); }
    // The view model of a row, made now if no view has asked for it yet.
    PhotoViewModel* photoAt(int row) const;
    const PhotoPointer& recordAt(int row) const { return entries_.at(std::size_t(row)).record; }
    bool isNewAt(int row) const { return entries_.at(std::size_t(row)).isNew; }
    // Whether the row's cell will show a thumbnail: bytes just fetched or a file to read.
    bool hasThumbnailAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    struct Entry {
        PhotoPointer record;
        bool isNew = false;
        PhotoViewModel* view = nullptr; // a child of this model once made
    };

    ImageProviderPointer photos_;
    mutable std::vector<Entry> entries_;
};

} // namespace brevane::viewmodel
