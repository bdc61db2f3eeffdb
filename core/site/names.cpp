/*
 * Keeps the viewer site's base under a mutex, builds viewer addresses from it, and checks user
 * names and page links. webViewerBase takes the base set by setViewerBase, else the environment
 * variable, else the built-in site, and strips trailing slashes. userListAddress and
 * isViewerAddress call it each time, so they follow the base current at the moment of the call.
 * userNameProblem runs its checks in a fixed order, so a name with several faults reports the
 * first.
 */
#include "core/site/names.h"

#include <cstdlib>
#include <mutex>

namespace brevane::site {

namespace {
std::mutex chosenMutex;
std::string chosenBase; // guarded by chosenMutex
} // namespace

void setViewerBase(const std::string& base)
{
    std::lock_guard lock(chosenMutex);
    chosenBase = base;
}

std::string webViewerBase()
{
    std::string base;
    {
        std::lock_guard lock(chosenMutex);
        // Copied under the lock, so the rest runs unlocked while another thread may set a new
        // base.
        base = chosenBase;
    }
    const char* configured = std::getenv("GLIMMET_VIEWER_BASE");
    // A variable that is set but empty counts as unset.
    if (base.empty())
        base = configured && *configured ? configured : "https://viewer.glimmet.example";
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base;
}

UserNameProblem userNameProblem(std::string_view name)
{
    if (name.empty())
        return UserNameProblem::Empty;
    // Tested before LeadingDot, so "." and ".." report DotName, while "..." passes here and is
    // caught as LeadingDot.
    if (name == "." || name == "..")
        return UserNameProblem::DotName;
    for (const char c : name)
        if (c == '/' || c == '\\')
            return UserNameProblem::Separator;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // Includes NUL (0x00) and DEL (0x7F).
        if (byte < 0x20 || byte == 0x7F)
            return UserNameProblem::ControlCharacter;
    }
    if (name[0] == '.')
        return UserNameProblem::LeadingDot;
    return UserNameProblem::None;
}

bool isSafeUserName(std::string_view name)
{
    return userNameProblem(name) == UserNameProblem::None;
}

std::string percentEncode(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Tested on the unsigned byte, so every byte of 0x80 and above is encoded, such as 0xC3 to
        // "%C3".
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            // High nibble, then low: a space (0x20) becomes "%20".
            out += hex[byte >> 4];
            out += hex[byte & 0x0F];
        }
    }
    return out;
}

std::string userListAddress(const std::string& name)
{
    return webViewerBase() + "/n/" + percentEncode(name) + "/";
}

bool isSitePath(const std::string& link)
{
    // "/" alone passes; "//host" and "/\host" would leave the viewer's host.
    if (link.empty() || link[0] != '/' || (link.size() > 1 && (link[1] == '/' || link[1] == '\\')))
        return false;
    // Line breaks and other control bytes would change the request the link goes into.
    for (const char c : link) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}

bool isViewerAddress(const std::string& address)
{
    const std::string base = webViewerBase();
    return address.size() > base.size() && address.compare(0, base.size(), base) == 0 && address[base.size()] == '/';
}

} // namespace brevane::site
