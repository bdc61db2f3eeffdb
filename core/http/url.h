#pragma once

#include <optional>
#include <string>

namespace brevane::http {

// scheme://host[:port][/path][?query][#fragment]; an IPv6 host is given in brackets.
struct Url {
    std::string scheme; // lower case
    std::string host;   // without brackets
    unsigned short port = 0;
    bool portGiven = false; // the address names its port
    std::string path = "/";
    std::string query; // without "?"
    bool hasQuery = false;
    std::string fragment;

    // Empty for an address that cannot be read; refuses spaces and control characters
    // anywhere in the address.
    static std::optional<Url> tryParse(const std::string& text);

    std::string target() const;     // path, then "?" and the query when there is one
    std::string hostHeader() const; // host ([v6] bracketed), then ":" port when named
    unsigned short effectivePort() const { return portGiven ? port : scheme == "https" ? 443 : 80; }
};

// The key the runtime's transfer slots count by: host and port.
std::string slotKey(const Url& url);

} // namespace brevane::http
