/*
 * Resolves a host name to its addresses. Each call does a blocking lookup on its own io_context,
 * unless a test function has been installed, which then answers instead.
 */
#include "core/http/name_lookup.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <mutex>

namespace brevane::http {

namespace {

std::mutex testLookupMutex;
NameLookup& testLookup()
{
    static auto* const lookup = new NameLookup; // never destroyed: detached loads look up at exit
    return *lookup;
}

} // namespace

std::vector<boost::asio::ip::address> lookUpName(const std::string& host)
{
    {
        std::lock_guard lock(testLookupMutex);
        // The test function runs while the mutex is held, so its calls are serialised, and
        // setNameLookupForTests waits for any call in progress.
        if (testLookup())
            return testLookup()(host);
    }
    namespace asio = boost::asio;
    asio::io_context io;
    asio::ip::tcp::resolver resolver(io);
    boost::system::error_code error;
    // The service is empty, so only addresses come back. A failed resolve returns an empty vector
    // rather than an error.
    const auto results = resolver.resolve(host, "", error);
    std::vector<asio::ip::address> addresses;
    if (!error)
        for (const auto& entry : results)
            addresses.push_back(entry.endpoint().address());
    return addresses;
}

void setNameLookupForTests(NameLookup lookup)
{
    std::lock_guard lock(testLookupMutex);
    testLookup() = std::move(lookup);
}

} // namespace brevane::http
