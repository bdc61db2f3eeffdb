// The engine's loop: transfers begun, hops finished, running ones swept for stops and time-outs.
#include "core/http/transfer_engine.h"

#include "core/http/transfer_impl.h"
#include "core/runtime/runtime.h"

#include <algorithm>

namespace brevane::http::detail {

namespace {

constexpr long kMaxPerHost = 6;
constexpr long kMaxInAll = 16;
// How often running transfers are checked for a stop or a time-out.
constexpr int kTickMs = 50;
constexpr int kIdleTickMs = 1000;

} // namespace

Engine& engine()
{
    return runtime::Runtime::get().shared<Engine>();
}

Engine::Engine()
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    // Without its limits the engine would open connections without bound: it runs nothing.
    usable_ = multi_ && curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, kMaxPerHost) == CURLM_OK &&
              curl_multi_setopt(multi_, CURLMOPT_MAX_TOTAL_CONNECTIONS, kMaxInAll) == CURLM_OK;
    if (usable_)
        curl_multi_setopt(multi_, CURLMOPT_PIPELINING, static_cast<long>(CURLPIPE_MULTIPLEX));
    if (usable_)
        runtime::Runtime::get().startService([this] { loop(); });
}

void Engine::submit(std::shared_ptr<TransferImpl> transfer)
{
    if (!usable_) {
        // Not on the caller's thread: it may still be inside Transfer::start.
        runtime::Runtime::get().post(
            [transfer] { transfer->abandon(make_error_code(boost::system::errc::not_enough_memory)); });
        return;
    }
    {
        std::lock_guard lock(mutex_);
        incoming_.push_back(std::move(transfer));
    }
    wake();
}

void Engine::loop()
{
    std::vector<std::shared_ptr<TransferImpl>> arrived;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            arrived.swap(incoming_);
        }
        for (auto& transfer : arrived)
            if (transfer->begin(multi_))
                running_.push_back(std::move(transfer));
        arrived.clear();
        int active = 0;
        curl_multi_perform(multi_, &active);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            void* owner = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
            const CURLcode code = message->data.result;
            static_cast<TransferImpl*>(owner)->finishHop(multi_, code); // may start its next hop
        }
        const auto now = Clock::now();
        for (auto& transfer : running_)
            if (transfer->running())
                transfer->sweep(multi_, now);
        running_.erase(
            std::remove_if(running_.begin(), running_.end(), [](const auto& transfer) { return !transfer->running(); }),
            running_.end());
        curl_multi_poll(multi_, nullptr, 0, running_.empty() ? kIdleTickMs : kTickMs, nullptr);
    }
}

} // namespace brevane::http::detail
