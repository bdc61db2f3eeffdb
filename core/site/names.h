#pragma once

#include <string>
#include <string_view>

namespace brevane::site {

// "http://" or "https://" and the web viewer's host, without a trailing slash: the base
// given to setViewerBase, else GLIMMET_VIEWER_BASE when set, else the built-in site.
std::string webViewerBase();

// The viewer site chosen by the user (glimmet-sync --viewer, the window's setting);
// empty goes back to the environment and the built-in site. Set it before loads start.
void setViewerBase(const std::string& base);

// The folder inside each user's folder that holds the thumbnails.
inline constexpr const char* thumbnailFolderName = ".thumb.glimmet";

// Why a user name cannot be a folder of its own, in the order checked.
enum class UserNameProblem {
    None,
    Empty,
    DotName,   // "." or ".."
    Separator, // "/" or "\"
    ControlCharacter,
    LeadingDot, // hidden, and could meet our own ".thumb.glimmet"
};
UserNameProblem userNameProblem(std::string_view name);

// Whether a user name can be used as it is: a single visible folder name, not empty,
// holding no "/", "\", NUL or other control character.
bool isSafeUserName(std::string_view name);

// Percent-encodes every byte but the unreserved ones (letters, digits, "-._~").
std::string percentEncode(const std::string& text);

// The address of the user's first list page; the name is percent-encoded.
std::string userListAddress(const std::string& name);

// Whether a link from a page is a path on the viewer site: "/..." but not "//..."
// (nor "/\..."), without control characters.
bool isSitePath(const std::string& link);

// Whether an address is on the viewer site: the site's base followed by "/".
bool isViewerAddress(const std::string& address);

} // namespace brevane::site
