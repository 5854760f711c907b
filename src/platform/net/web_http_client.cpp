/*
 * Carries requests between the C++ client and the page's fetch(). get() records what is to be done
 * with an answer and starts the fetch under a numeric id. JavaScript gathers the body, copies it
 * into the module's heap and calls kb_fetch_done(), which parks it in arrived(). Nothing touches
 * the request until poll() finds the parked answer, checks it, runs the body work and finishes the
 * request. The id ties the page's table, arrived(), pending and live_ together, so a cancelled
 * request has to leave all four.
 */
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/net/http_client.hpp"

// The browser's HTTP backend: each GET is one fetch() of the page, with the desktop client's limits
// (body size, connect and total time), its error texts where the browser tells the same thing, and its
// polling: an answer reaches the request only in the frame's poll. The body work runs in that poll, on
// the main thread, as the page has no other.

namespace kb::net {

namespace {

struct Answer {
    long status = 0;
    std::string body;
    std::string error;
};

// Answers that arrived from the page, by request id, until the next poll takes them.
std::map<double, Answer>& arrived() {
    // Shared by the whole module, because the page calls back into a plain C function that has no
    // client object at hand.
    static std::map<double, Answer> answers;
    return answers;
}

}  // namespace

// "Connect" is the time until the answer's headers arrive: fetch() tells nothing finer.
// clang-format off
EM_JS(void, kb_fetch_start, (double id, const char* address, double maxBytes, double connectMs, double totalMs), {
    const url = UTF8ToString(address);
    const control = new AbortController();
    const fetches = Module.kbFetches || (Module.kbFetches = {});
    let reason = "";
    let over = false;
    const stop = (why) => { if (!reason) reason = why; control.abort(); };
    const connectTimer = setTimeout(() => stop("Connection timed out after " + connectMs + " milliseconds"), connectMs);
    const totalTimer = setTimeout(() => stop("Operation timed out after " + totalMs + " milliseconds"), totalMs);
    fetches[id] = control;
    const finish = (status, bytes, error) => {
        clearTimeout(connectTimer);
        clearTimeout(totalTimer);
        if (!(id in fetches)) return;
        delete fetches[id];
        const n = bytes ? bytes.length : 0;
        const body = _malloc(Math.max(1, n));
        if (n) HEAPU8.set(bytes, body);
        const errorBytes = lengthBytesUTF8(error) + 1;
        const text = _malloc(errorBytes);
        stringToUTF8(error, text, errorBytes);
        _kb_fetch_done(id, status, body, n, text);
    };
    const tooLarge = () => "the answer is larger than the limit of " + maxBytes + " bytes";
    fetch(url, {signal: control.signal, redirect: "follow", credentials: "omit"}).then((response) => {
        clearTimeout(connectTimer);
        const declared = Number(response.headers.get("Content-Length"));
        if (declared > maxBytes) {
            // A missing Content-Length reads as 0 and passes this check, so the count of received
            // bytes below still has to enforce the limit.
            over = true;
            stop(tooLarge());
            finish(response.status, null, tooLarge());
            return;
        }
        const chunks = [];
        let received = 0;
        const reader = response.body.getReader();
        const pump = () => reader.read().then((part) => {
            if (part.done) {
                // The chunks are joined end to end in one array: pieces of 3 and 5 bytes land at
                // offsets 0 and 3 of an array of 8.
                const all = new Uint8Array(received);
                let at = 0;
                for (const c of chunks) { all.set(c, at); at += c.length; }
                finish(response.status, all, "");
                return;
            }
            received += part.value.length;
            if (received > maxBytes) {
                // The count is tested before the chunk is kept, so no more than maxBytes is ever
                // held in chunks. With a limit of 100, pieces of 60 and 50 bytes make 110 and end
                // the transfer with only the first one stored.
                over = true;
                stop(tooLarge());
                finish(response.status, null, tooLarge());
                return;
            }
            chunks.push(part.value);
            return pump();
        });
        return pump();
    }).catch((e) => {
        if (over) return;
        finish(0, null, reason || ("Could not reach the server: " + ((e && e.message) || e)));
    });
});
// clang-format on

// clang-format off
EM_JS(void, kb_fetch_abort, (double id), {
    const fetches = Module.kbFetches || {};
    const control = fetches[id];
    if (!control) return;
    delete fetches[id];
    control.abort();
});
// clang-format on

extern "C" EMSCRIPTEN_KEEPALIVE void kb_fetch_done(double id, int status, char* body, int length,
                                                   char* error) {
    // Both buffers were allocated with _malloc on the page's side and belong to this function,
    // which copies them and then frees them. The body is copied by length since it may contain
    // zero bytes; the error text ends at its terminator.
    Answer a;
    a.status = status;
    a.body.assign(body, static_cast<std::size_t>(std::max(0, length)));
    a.error = error;
    std::free(body);
    std::free(error);
    arrived()[id] = std::move(a);
}

// What each request in flight does with its answer.
struct HttpClient::Shared {
    // Kept on this side of the fetch because the callback from the page brings only the id, the
    // status and the bytes.
    struct Pending {
        BodyWork work;
        std::size_t maxBodyBytes = 0;
    };
    std::map<std::uint64_t, Pending> pending;
};

HttpClient::HttpClient() : shared_(std::make_shared<Shared>()) {}

HttpClient::~HttpClient() {
    shutdown();
}

// There is nothing to set up: fetch() is there as soon as the page runs, and get() does not depend
// on this call.
bool HttpClient::start() {
    return true;
}

void HttpClient::shutdown() {
    // Aborting also removes the id from the page's table, so a fetch that settles later finds no
    // entry and delivers nothing.
    for (Live& l : live_) kb_fetch_abort(static_cast<double>(l.id));
    live_.clear();
    shared_->pending.clear();
}

std::shared_ptr<HttpRequest> HttpClient::get(const std::string& url, RequestLimits limits, BodyWork work) {
    auto request = std::make_shared<HttpRequest>();
    // A refused address yields a request that is already finished with its error. It takes no id
    // and never enters live_, so poll() does not see it.
    if (const std::string refusal = fetchRefusal(url); !refusal.empty()) {
        request->finish("Refused to fetch: " + refusal);
        return request;
    }
    const std::uint64_t id = nextId_++;
    shared_->pending[id] = {std::move(work), limits.maxBodyBytes};
    kb_fetch_start(static_cast<double>(id), url.c_str(), static_cast<double>(limits.maxBodyBytes),
                   static_cast<double>(limits.connectTimeoutMs), static_cast<double>(limits.totalTimeoutMs));
    // live_ holds a second reference to the request; poll() relies on this to notice when the
    // caller has let go of its own.
    live_.push_back({id, request});
    ensureHttpPolled();
    return request;
}

void HttpClient::poll() {
    if (live_.empty()) return;
    for (Live& l : live_) {
        const auto key = static_cast<double>(l.id);
        // A use count of 1 means that only live_ still holds the request, so nobody can read the
        // answer and it is treated like a cancelled one.
        if (l.request->cancelRequested_ || l.request.use_count() == 1) {
            kb_fetch_abort(key);
            // The answer may have arrived before the cancel, in which case the abort finds nothing
            // and the parked answer must be removed here.
            arrived().erase(key);
            shared_->pending.erase(l.id);
            l.request.reset();
            continue;
        }
        auto it = arrived().find(key);
        if (it == arrived().end()) continue;
        Answer a = std::move(it->second);
        arrived().erase(it);
        // The work is moved out of the table first, so its entry is gone before the work runs.
        const Shared::Pending p = std::move(shared_->pending[l.id]);
        shared_->pending.erase(l.id);
        std::string error = std::move(a.error);
        // Only 200 to 299 counts as success, so 404 becomes "HTTP 404". A fetch that failed in the
        // page has status 0 but brings its own error, which is kept.
        if (error.empty() && (a.status < 200 || a.status >= 300)) error = "HTTP " + std::to_string(a.status);
        if (error.empty() && a.body.size() > p.maxBodyBytes)
            error = "the answer is larger than the limit of " + std::to_string(p.maxBodyBytes) + " bytes";
        std::shared_ptr<void> product;
        if (error.empty() && p.work) product = p.work(a.body, error);
        // A failed request keeps its status but carries no body, also when it was the body work
        // that set the error.
        if (!error.empty()) a.body.clear();
        l.request->status_ = a.status;
        l.request->body_ = std::move(a.body);
        l.request->product_ = std::move(product);
        // Called last, once status, body and product are in place, so a finished request is
        // complete.
        l.request->finish(std::move(error));
        l.request.reset();
    }
    // Entries whose request was reset above are removed only now, as erasing inside the loop would
    // upset its iteration.
    std::erase_if(live_, [](const Live& l) { return !l.request; });
}

// Created on first use and never deleted, so no destructor runs during static teardown at exit.
HttpClient& http() {
    static HttpClient* client = new HttpClient();
    return *client;
}

}  // namespace kb::net
