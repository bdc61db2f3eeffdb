#pragma once

#include "core/store/layout_ids.h"
#include "core/store/layout_records.h"
#include "core/store/layout_xml.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace brevane::store::layout {

// Holds a store text to the layout the archive's writer gives it, element by element
// in the order it writes them; with `records`, reads the users as it goes.
class LayoutCheck {
public:
    explicit LayoutCheck(std::string_view text, Records* records = nullptr,
                         std::function<void(std::size_t)> consumed = {})
        : xml_(text), records_(records), consumed_(std::move(consumed))
    {
    }

    // Whether the text is sound; the records read hold the users read whole either way.
    bool read() { return document() && xml_.atEnd(); }

    // The user records' class version: 2 adds NewestComplete.
    unsigned long userVersion() const { return ids_.userVersion(); }

    // The text itself when it is sound; else the users read whole before the damage
    // closed as a document of their own, or nothing when no user list was reached.
    std::string readable(bool& whole);

private:
    bool document();
    bool users();
    bool list(const char* name, Kind listKind, Kind pointerKind, Kind kind);
    bool item(Kind pointerKind, Kind kind);
    bool user();
    bool photo();
    bool pointer(Kind kind, const std::vector<Attribute>& attributes, bool& isNew);
    bool leaf(const char* name, std::string* into = nullptr);

    static constexpr std::size_t kConsumedStep = 4 << 20;

    XmlCursor xml_;
    ArchiveIds ids_;
    Records* records_;
    std::function<void(std::size_t)> consumed_;
    std::size_t reported_ = 0;
    bool hasItemVersion_ = true;
    std::pair<std::size_t, std::size_t> usersCount_{0, 0}; // the digits of the user count
    std::size_t wholeUsersEnd_ = 0;                        // after the last user read whole
    unsigned long wholeUsers_ = 0;
    site::PhotoDesc scratch_;
};

} // namespace brevane::store::layout
