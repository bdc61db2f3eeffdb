// The transfer engine, libcurl's one multi handle and its thread; included by core/http only.
#pragma once

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <vector>

namespace brevane::http::detail {

class TransferImpl;

// The one libcurl multi handle and the thread that drives it.
class Engine {
public:
    Engine();
    void submit(std::shared_ptr<TransferImpl> transfer);
    void wake()
    {
        if (usable_)
            curl_multi_wakeup(multi_);
    }

private:
    void loop();

    CURLM* multi_;
    bool usable_ = false;
    std::mutex mutex_;
    std::vector<std::shared_ptr<TransferImpl>> incoming_;
    std::vector<std::shared_ptr<TransferImpl>> running_; // the engine's thread only
};

Engine& engine();

} // namespace brevane::http::detail
