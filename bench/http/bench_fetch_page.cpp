// fetchPage of a 1 MiB page against a plain blocking socket read of the same response,
// in the same process from the same sample site. Median of many runs and their ratio.
#include "core/http/fetch_page.h"
#include "testing/sample-site/sample_site.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double timeOnce(const std::function<std::size_t()>& run, std::size_t expected)
{
    const auto start = Clock::now();
    const std::size_t got = run();
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    if (got < expected)
        std::cerr << "short read: " << got << "\n";
    return us;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 60;
    constexpr std::size_t kPage = 1 << 20;
    sample_site::SampleSite site;
    site.start();
    std::string page(kPage, 'p');
    for (std::size_t i = 0; i < page.size(); i += 80)
        page[i] = '\n';
    site.serve("/big.html", "text/html", page);
    const std::string url = site.base() + "/big.html";
    const unsigned short port = site.port();

    auto ours = [&] {
        const auto page = brevane::http::fetchPage(url);
        return page ? page->body.size() : 0;
    };
    auto plain = [&] {
        // The same request, the whole response read into one string until the close.
        boost::asio::io_context io;
        boost::asio::ip::tcp::socket socket(io);
        socket.connect({boost::asio::ip::make_address("127.0.0.1"), port});
        const std::string request =
            "GET /big.html HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\nAccept: */*\r\n\r\n";
        boost::asio::write(socket, boost::asio::buffer(request));
        std::string response;
        boost::system::error_code error;
        boost::asio::read(socket, boost::asio::dynamic_buffer(response), error);
        return response.size();
    };

    std::vector<double> a, b;
    for (int i = 0; i < 5; ++i) { // warm up
        ours();
        plain();
    }
    for (int i = 0; i < runs; ++i) { // interleaved so both see the same machine load
        a.push_back(timeOnce(ours, kPage));
        b.push_back(timeOnce(plain, kPage));
    }
    const double mo = median(a), mp = median(b);
    std::cout << "1 MiB page, median of " << runs << " runs\n";
    std::cout << "fetchPage:          " << mo << " us\n";
    std::cout << "plain socket read:  " << mp << " us\n";
    std::cout << "fetchPage / plain = " << mo / mp << "\n";
    return 0;
}
