/*
 * Builds the feed user agent from three literal parts.
 */
#include "core/http/user_agent.h"

namespace brevane::http {

std::string feedUserAgent()
{
    return std::string("brevane(") + "Linux" + ")";
}

} // namespace brevane::http
