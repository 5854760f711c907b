/*
 * Runs HTTP GETs on one network thread and hands the outcomes back on the thread that polls. get()
 * queues a Job and keeps the request in live_; run() swaps the queue out, drives libcurl's multi
 * handle, runs any body work and queues a Result; poll() matches Results to requests by id and
 * finishes them. Cancellations travel to the network thread as ids. run() never touches the
 * request objects, so only the three lists in Shared need the mutex.
 */
#include "platform/net/http_client.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/core/engine.hpp"

namespace kb::net {

namespace {

struct Job {
    std::uint64_t id;
    std::string url;
    RequestLimits limits;
    BodyWork work;
};

struct Result {
    std::uint64_t id;
    std::string error;
    std::string body;
    long status;
    std::shared_ptr<void> product;
};

// One transfer on the network thread.
struct Transfer {
    std::uint64_t id = 0;
    BodyWork work;
    CURL* easy = nullptr;
    std::string body;
    std::size_t limit = 0;
    bool overLimit = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    static std::size_t write(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const std::size_t n = size * count;
        // The check comes before the append, so the body stays within the limit: with a limit of
        // 1048576 and 1048000 bytes held, a chunk of 576 still fits and one of 577 stops the
        // transfer.
        if (t->body.size() + n > t->limit) {
            t->overLimit = true;
            return 0;  // stops the transfer with a write error
        }
        t->body.append(data, n);
        return n;
    }
};

CURL* makeEasy(Transfer& t, const Job& job) {
    CURL* e = curl_easy_init();
    if (!e) return nullptr;
    curl_easy_setopt(e, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, job.limits.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, job.limits.totalTimeoutMs);
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.limits.maxBodyBytes));
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::write);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    // Leads from a finished easy handle back to its Transfer in run(). As with the write target
    // and the error buffer, curl keeps the bare address, so the Transfer must not move while the
    // handle lives; run() holds each in a unique_ptr.
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    return e;
}

}  // namespace

// What the game's thread and the network thread share. Everything else of a transfer lives on one side.
struct HttpClient::Shared {
    // Guards incoming, cancelled and finished. While the network thread runs, it alone drives the
    // multi handle; other threads may only call curl_multi_wakeup on it.
    std::mutex mutex;
    std::vector<Job> incoming;
    std::vector<std::uint64_t> cancelled;
    std::vector<Result> finished;
    std::atomic<bool> stop{false};
    CURLM* multi = nullptr;
    std::thread thread;

    void run();
};

void HttpClient::Shared::run() {
    std::vector<std::unique_ptr<Transfer>> transfers;
    // The easy handle must leave the multi handle before its cleanup. The null left behind marks
    // the Transfer for the erase_if below, so the vector does not change while it is walked.
    auto remove = [&](Transfer& t) {
        curl_multi_remove_handle(multi, t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
    };
    std::vector<Result> done;
    while (!stop.load()) {
        std::vector<Job> jobs;
        std::vector<std::uint64_t> gone;
        {
            std::lock_guard lock(mutex);
            jobs.swap(incoming);
            gone.swap(cancelled);
        }
        for (auto& t : transfers)
            if (std::find(gone.begin(), gone.end(), t->id) != gone.end()) remove(*t);
        for (const Job& job : jobs) {
            // A job can be queued and cancelled between two rounds; both lists then arrive in one
            // swap, and the job is dropped without being started.
            if (std::find(gone.begin(), gone.end(), job.id) != gone.end()) continue;
            auto t = std::make_unique<Transfer>();
            t->id = job.id;
            t->limit = job.limits.maxBodyBytes;
            t->work = job.work;
            t->easy = makeEasy(*t, job);
            if (!t->easy || curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
                if (t->easy) curl_easy_cleanup(t->easy);
                done.push_back({job.id, "could not start a transfer", {}, 0, nullptr});
                continue;
            }
            transfers.push_back(std::move(t));
        }
        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
            if (!t) continue;
            // Copied out now because remove() below invalidates the message.
            const CURLcode code = msg->data.result;
            long status = 0;
            curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
            std::string error;
            // The limit is tested first: stopping in write() reaches curl as a plain write error,
            // which would hide the reason.
            if (t->overLimit || code == CURLE_FILESIZE_EXCEEDED) {
                error = "the answer is larger than the limit of " + std::to_string(t->limit) + " bytes";
            } else if (code != CURLE_OK) {
                error =
                    t->errorBuffer[0] ? std::string(t->errorBuffer) : std::string(curl_easy_strerror(code));
            } else if (status < 200 || status >= 300) {
                error = "HTTP " + std::to_string(status);
            }
            std::shared_ptr<void> product;
            // Skipped after a failure. Slow work delays the other transfers, which share this
            // thread.
            if (error.empty() && t->work) product = t->work(t->body, error);
            if (!error.empty()) t->body.clear();
            done.push_back({t->id, std::move(error), std::move(t->body), status, std::move(product)});
            remove(*t);
        }
        std::erase_if(transfers, [](const auto& t) { return t->easy == nullptr; });
        if (!done.empty()) {
            std::lock_guard lock(mutex);
            for (Result& r : done) finished.push_back(std::move(r));
            done.clear();
        }
        // Sleeps until a socket is ready, a new request wakes it, or a timeout of curl's is due.
        curl_multi_poll(multi, nullptr, 0, 200, nullptr);
    }
    for (auto& t : transfers) remove(*t);
}

HttpClient::HttpClient() : shared_(std::make_shared<Shared>()) {
    // Static, so curl's global set-up runs once, before the first multi handle is made, however
    // many clients there are.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
    shared_->multi = curl_multi_init();
}

HttpClient::~HttpClient() {
    // The thread must be joined before the multi handle it drives is freed.
    shutdown();
    curl_multi_cleanup(shared_->multi);
}

bool HttpClient::start() {
    if (shared_->thread.joinable()) return true;
    if (!shared_->multi) return false;
    // The thread must be gone before the exit handlers tear down what curl's TLS stands on.
    static const bool stopsAtExit = std::atexit([] { http().shutdown(); }) == 0;
    (void)stopsAtExit;
    try {
        shared_->thread = std::thread([s = shared_] { s->run(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void HttpClient::shutdown() {
    if (!shared_->thread.joinable()) return;
    // The flag is set before the wake-up, so the loop sees it once curl_multi_poll returns;
    // without the wake-up the join could wait out the 200 ms sleep.
    shared_->stop = true;
    curl_multi_wakeup(shared_->multi);
    shared_->thread.join();
    // Reset after the join, or the thread of a later start() would end at once.
    shared_->stop = false;
}

std::shared_ptr<HttpRequest> HttpClient::get(const std::string& url, RequestLimits limits, BodyWork work) {
    auto request = std::make_shared<HttpRequest>();
    if (const std::string refusal = fetchRefusal(url); !refusal.empty()) {
        request->finish("Refused to fetch: " + refusal);
        return request;
    }
    if (!start()) {
        request->finish("could not start the network thread");
        return request;
    }
    // Ids are not reused, so a late result for a request already given up matches nothing in
    // live_. Neither nextId_ nor live_ is locked: get() and poll() must run on the same thread.
    const std::uint64_t id = nextId_++;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->incoming.push_back({id, url, limits, std::move(work)});
    }
    curl_multi_wakeup(shared_->multi);
    live_.push_back({id, request});
    ensureHttpPolled();
    return request;
}

void HttpClient::poll() {
    if (live_.empty()) return;
    std::vector<Result> finished;
    std::vector<std::uint64_t> gone;
    // Requests nobody waits for any more are given up, so they cost nothing further.
    for (Live& l : live_)
        if (l.request->cancelRequested_ || l.request.use_count() == 1) {
            // A use count of 1 means live_ holds the last reference. The entry is emptied here and
            // erased at the end, so a result that already arrived for it is skipped in the
            // matching below.
            gone.push_back(l.id);
            l.request.reset();
        }
    {
        std::lock_guard lock(shared_->mutex);
        finished.swap(shared_->finished);
        shared_->cancelled.insert(shared_->cancelled.end(), gone.begin(), gone.end());
    }
    if (!gone.empty()) curl_multi_wakeup(shared_->multi);
    for (Result& r : finished) {
        for (Live& l : live_) {
            if (l.id != r.id || !l.request) continue;
            l.request->status_ = r.status;
            l.request->body_ = std::move(r.body);
            l.request->product_ = std::move(r.product);
            l.request->finish(std::move(r.error));
            l.request.reset();
            break;
        }
    }
    std::erase_if(live_, [](const Live& l) { return !l.request; });
}

HttpClient& http() {
    static HttpClient* client = new HttpClient();  // lives for the process, as its network thread does
    return *client;
}

}  // namespace kb::net
