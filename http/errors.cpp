/*
 * Gives the client's own failure codes and HTTP statuses each a Boost error category. Each
 * category is a function-local static, so every error_code of a kind refers to the same category
 * object.
 */
#include "http/errors.h"

#include <string>

namespace brevane::http {
namespace {

class ClientCategory : public boost::system::error_category {
public:
    const char* name() const noexcept override { return "brevane.http"; }
    // Values outside the four known ClientError cases fall through to a generic message.
    std::string message(int value) const override
    {
        switch (static_cast<ClientError>(value)) {
        case ClientError::TooManyRedirects: return "too many redirects";
        case ClientError::BadRedirect: return "redirect without a usable location";
        case ClientError::ShortBody: return "body shorter than its content length";
        case ClientError::CannotWrite: return "destination cannot be written";
        }
        return "http client error";
    }
};

class StatusCategory : public boost::system::error_category {
public:
    const char* name() const noexcept override { return "brevane.http.status"; }
    // The value is the status itself, so 404 gives "HTTP status 404".
    std::string message(int value) const override { return "HTTP status " + std::to_string(value); }
};

} // namespace

const boost::system::error_category& clientCategory()
{
    static const ClientCategory category;
    return category;
}

// Builds the error_code a ClientError stands for, in clientCategory, so it can be compared with
// results as open does with BadRedirect.
boost::system::error_code make_error_code(ClientError e) { return {static_cast<int>(e), clientCategory()}; }

const boost::system::error_category& statusCategory()
{
    static const StatusCategory category;
    return category;
}

// Wraps a status such as 503 as an error_code, so statuses travel the same path as transport
// errors.
boost::system::error_code statusError(int status) { return {status, statusCategory()}; }

} // namespace brevane::http
