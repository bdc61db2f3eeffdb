// However many hosts a load reaches at once, the process holds at most 16 connections:
// pictures on 100 ports that accept and never answer open no more than that.
#include "core/http/download_service.h"
#include "core/http/downloader_instance.h"
#include "core/http/transfer.h"

#include <boost/asio/error.hpp>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace brevane::http;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Ports on 127.0.0.1 that accept every connection, read what comes and never answer;
// they count the connections open at once.
class StalledPorts {
public:
    explicit StalledPorts(int count)
    {
        for (int i = 0; i < count; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t size = sizeof address;
            if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd, 64) != 0 ||
                ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
                throw std::runtime_error("no listening socket");
            listeners_.push_back(fd);
            ports_.push_back(ntohs(address.sin_port));
        }
        if (::pipe2(wake_, O_CLOEXEC) != 0)
            throw std::runtime_error("no pipe");
        thread_ = std::thread([this] { run(); });
    }
    ~StalledPorts()
    {
        const char byte = 0;
        [[maybe_unused]] const auto written = ::write(wake_[1], &byte, 1);
        thread_.join();
        for (const int fd : listeners_)
            ::close(fd);
        for (const int fd : accepted_)
            ::close(fd);
        ::close(wake_[0]);
        ::close(wake_[1]);
    }

    const std::vector<unsigned short>& ports() const { return ports_; }
    int peak() const { return peak_; }
    int acceptedInAll() const { return total_; }

private:
    void run()
    {
        for (;;) {
            std::vector<pollfd> watched{{wake_[0], POLLIN, 0}};
            for (const int fd : listeners_)
                watched.push_back({fd, POLLIN, 0});
            for (const int fd : accepted_)
                watched.push_back({fd, POLLIN, 0});
            if (::poll(watched.data(), watched.size(), -1) < 0)
                continue;
            if (watched[0].revents)
                return;
            for (std::size_t i = 1; i <= listeners_.size(); ++i) {
                if (!watched[i].revents)
                    continue;
                for (int fd; (fd = ::accept4(watched[i].fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;) {
                    accepted_.push_back(fd);
                    ++total_;
                }
            }
            // Every connection is looked at, after the accepts: a client closes one before it
            // opens the next, so a close that came before an accept is seen before counting.
            dropClosed();
            peak_ = std::max<int>(peak_, static_cast<int>(accepted_.size()));
        }
    }

    void dropClosed()
    {
        for (auto it = accepted_.begin(); it != accepted_.end();) {
            char buffer[4096];
            ssize_t got;
            while ((got = ::read(*it, buffer, sizeof buffer)) > 0) {
            }
            if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                ::close(*it);
                it = accepted_.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::vector<int> listeners_;
    std::vector<unsigned short> ports_;
    std::vector<int> accepted_; // the poll thread's
    std::atomic<int> peak_{0};
    std::atomic<int> total_{0};
    int wake_[2] = {-1, -1};
    std::thread thread_;
};

// A port on 127.0.0.1 that answers every request at once with "ok" and closes.
class AnsweringPort {
public:
    AnsweringPort()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            throw std::runtime_error("no listening socket");
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            for (int fd; (fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0; ::close(fd)) {
                std::string request;
                char chunk[4096];
                ssize_t got;
                while (request.find("\r\n\r\n") == std::string::npos && (got = ::recv(fd, chunk, sizeof chunk, 0)) > 0)
                    request.append(chunk, static_cast<std::size_t>(got));
                const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
                [[maybe_unused]] const auto sent = ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
            }
        });
    }
    ~AnsweringPort()
    {
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }
    unsigned short port() const { return port_; }

private:
    int listener_ = -1;
    unsigned short port_ = 0;
    std::thread thread_;
};

// Counts downloads that have ended, and wakes a waiter at the last.
class Ends {
public:
    DownloadCallbacks callbacks()
    {
        return {[this](DownloadState state) {
                    if (state == Started)
                        return;
                    std::lock_guard lock(mutex_);
                    ++ended_;
                    changed_.notify_all();
                },
                {},
                {}};
    }
    bool waitFor(int count, std::chrono::seconds limit)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return ended_ >= count; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int ended_ = 0;
};

TEST(ConnectionLimit, HundredStalledPortsHoldAtMostSixteenConnections)
{
    constexpr int kPorts = 100;
    StalledPorts stalled(kPorts);
    // A stalled answer ends at its open time-out, which frees its connection for the next.
    DownloaderInstance::setTimeouts(700ms, 700ms);
    const auto dir = fs::temp_directory_path() / ("glimmet-limit-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    Ends ends;
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < kPorts; ++i) {
        const std::string url =
            "http://127.0.0.1:" + std::to_string(stalled.ports()[i]) + "/large_" + std::to_string(i) + ".jpg";
        ASSERT_TRUE(startDownload(createDownloadService(), url, dir / (std::to_string(i) + ".jpg"), ends.callbacks()));
    }
    const bool allEnded = ends.waitFor(kPorts, 120s);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    DownloaderInstance::setTimeouts(300s, 300s);
    fs::remove_all(dir);
    ASSERT_TRUE(allEnded);
    std::cout << "100 stalled ports: peak " << stalled.peak() << " connections, " << stalled.acceptedInAll()
              << " in all, " << took.count() << " s\n";
    // At most 16, and well above one host's 6: the limit is on connections in all.
    EXPECT_LE(stalled.peak(), 16);
    EXPECT_GE(stalled.peak(), 12);
}

// A request waiting for one of the 16 connections is not timed out by the wait: its open
// time-out starts when it gets one.
TEST(ConnectionLimit, AQueuedRequestsOpenTimeOutStartsWithItsConnection)
{
    StalledPorts stalled(16);
    AnsweringPort answering;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<boost::system::error_code> ends;
    const auto record = [&](const TransferEnd& end) {
        std::lock_guard lock(mutex);
        ends.push_back(end.error);
        changed.notify_all();
    };
    // Sixteen requests hold every connection until their own open time-out ends them.
    Request holding;
    holding.openTimeout = 2s;
    std::vector<std::shared_ptr<Transfer>> transfers;
    for (const unsigned short port : stalled.ports())
        transfers.push_back(Transfer::start(*Url::tryParse("http://127.0.0.1:" + std::to_string(port) + "/"), holding,
                                            {{}, {}, record}));
    for (int waited = 0; stalled.acceptedInAll() < 16 && waited < 1000; ++waited)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(stalled.acceptedInAll(), 16);

    auto queuedEnd = std::make_shared<std::promise<boost::system::error_code>>();
    Request queued;
    queued.openTimeout = 1s; // shorter than its wait for a connection
    transfers.push_back(
        Transfer::start(*Url::tryParse("http://127.0.0.1:" + std::to_string(answering.port()) + "/"), queued,
                        {{}, {}, [queuedEnd](const TransferEnd& end) { queuedEnd->set_value(end.error); }}));
    auto future = queuedEnd->get_future();
    ASSERT_EQ(future.wait_for(30s), std::future_status::ready);
    EXPECT_EQ(future.get(), boost::system::error_code());
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, 30s, [&] { return ends.size() == 16; }));
    for (const auto& error : ends)
        EXPECT_EQ(error, boost::asio::error::timed_out);
}

} // namespace
