#include "core/store/store_reader.h"

#include "core/store/layout_check.h"
#include "core/store/newest_photo.h"
#include "core/store/record_builder.h"
#include "core/store/users.h"

#include <memory>
#include <utility>
#include <vector>

namespace brevane::store {

std::string readableStoreText(std::string_view text, bool& whole)
{
    return layout::LayoutCheck(text).readable(whole);
}

bool readStoreRecords(std::string_view text, std::vector<std::shared_ptr<User::Impl>>& users,
                      const std::function<void(std::size_t)>& consumed)
{
    layout::Records records;
    layout::LayoutCheck check(text, &records, consumed);
    const bool whole = check.read();
    // Only users read whole count. A record written before the newest-complete mark
    // takes its newest photo as the mark, so that updates stop there, as they did.
    if (check.userVersion() < 2) {
        for (const auto& entry : records.userEntries) {
            RecordBuilder::newestComplete(*entry) = newestWellFormedId(RecordBuilder::photoRecords(*entry));
        }
    }
    users = std::move(records.userEntries);
    return whole;
}

void linkReadUsers(const std::vector<std::shared_ptr<User::Impl>>& records, Users& users)
{
    // Photos are linked in list order, as the archive reader does it while it reads them.
    for (const auto& entry : records)
        entry->linkReadPhotos(true);
    users.assign(records);
}

bool readStoreText(std::string_view text, Users& users)
{
    std::vector<std::shared_ptr<User::Impl>> records;
    const bool whole = readStoreRecords(text, records);
    linkReadUsers(records, users);
    return whole;
}

} // namespace brevane::store
