#pragma once

#include "core/http/result.h"
#include "core/http/url.h"

#include <optional>
#include <string>
#include <string_view>

namespace brevane::http {

// What the client reads itself from an answer's header lines, which libcurl hands over
// one at a time with their line ends; the redirects libcurl is never asked to follow.

// The status a status line ("HTTP/1.1 302 Found") names; 0 when it names none.
int statusOf(std::string_view statusLine);

// The value of `line` when it is the field `name` (any case), without the white space
// around it; nothing when it is another field.
std::optional<std::string> fieldValue(std::string_view line, std::string_view name);

// 301, 302, 303, 307 and 308: the answers whose Location is followed (for a GET).
bool isRedirect(int status);

// Where a redirect from `from` with `location` may lead: a readable http or https address,
// whole or relative to `from` (BadRedirect, operation_not_supported), never from https down to http
// (InsecureRedirect), and with `sameHostOnly` only to the same host and port, or up
// from http to https on the same host (operation_not_supported).
Result<Url> redirectTarget(const Url& from, const std::string& location, bool sameHostOnly);

} // namespace brevane::http
