#include "core/http/client.h"

#include "core/http/blocking_stream.h"
#include "core/http/errors.h"

#include <boost/asio/error.hpp>

namespace brevane::http {

using boost::system::error_code;

bool get(const std::string& url, const Request& request, std::string& headers, std::string& body, error_code* error,
         error_code* readError)
{
    BlockingStream stream;
    const error_code opened = stream.open(url, request);
    if (error)
        *error = opened;
    if (opened)
        return false;
    headers = stream.headerBlock();
    std::string content;
    const error_code read =
        request.bodyLimit > 0 ? stream.readAll(content, request.bodyLimit) : stream.readAll(content);
    if (readError)
        *readError = read == boost::asio::error::eof ? error_code() : read;
    body = std::move(content);
    return true;
}

namespace {

template <class Buffer>
error_code fetchInto(const std::string& url, const Request& request, std::string& headers, Buffer& body,
                     const std::function<bool()>& stopped, std::string* failedHost)
{
    BlockingStream stream(stopped);
    const auto failed = [&](error_code error) {
        if (failedHost)
            *failedHost = stream.host();
        return error;
    };
    if (const error_code opened = stream.open(url, request))
        return failed(opened);
    Buffer content;
    const error_code read =
        request.bodyLimit > 0 ? stream.readAll(content, request.bodyLimit) : stream.readAll(content);
    if (read != boost::asio::error::eof)
        return failed(read ? read : make_error_code(ClientError::ShortBody));
    headers = stream.headerBlock();
    body = std::move(content);
    return {};
}

} // namespace

error_code fetch(const std::string& url, const Request& request, std::string& headers, std::string& body,
                 const std::function<bool()>& stopped, std::string* failedHost)
{
    return fetchInto(url, request, headers, body, stopped, failedHost);
}

error_code fetch(const std::string& url, const Request& request, std::string& headers, std::vector<unsigned char>& body,
                 const std::function<bool()>& stopped, std::string* failedHost)
{
    return fetchInto(url, request, headers, body, stopped, failedHost);
}

bool open(const std::string& url, const Request& request, error_code* error)
{
    BlockingStream stream;
    const error_code opened = stream.open(url, request);
    if (error)
        *error = opened;
    return !opened;
}

} // namespace brevane::http
