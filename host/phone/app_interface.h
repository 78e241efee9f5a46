#pragma once

#include "host/phone/change_feed.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct evhttp;
struct evhttp_connection;
struct evhttp_request;
struct event_base;

namespace tessary::host::phone {

class Phone;

// The app's interface to the phone and the page's change feed, over HTTP/1.1 (libevent's evhttp), JSON
// in and out; bodies use the activity file's member names, dates in seconds since 2001:
//   POST /app/activities                start: {"attributesType", "attributes", "contentState",
//                                       "staleDate", "relevanceScore", "pushType"} -> {"id", "pushToken",
//                                       ...}
//   GET  /app/activities                {"activities": [...]}, every activity, those started by push too
//   GET  /app/activities/ID             one activity
//   POST /app/activities/ID/update      {"contentState", "staleDate", "relevanceScore", "alert"}
//   POST /app/activities/ID/end         {"contentState", "staleDate", "relevanceScore", "dismissalPolicy"}
//   POST /app/activities/ID/tap         a tap on the recording's Stop button
//   GET  /app/push-to-start-tokens      {"<attributes type>": "<hex token>", ...}
//   GET  /events                        text/event-stream: one `data: {...}` event per change
// A refusal is {"reason": "..."}: 400 a body that does not decode (with "error": its kind, coding path
// and description), 404 an unknown path or id, 405 a method the path does not take (with Allow), 409 a
// tap on what is not a recording, or not recording, 410 a call on an ended activity, 413 a body over
// maxBodySize. The server answers the next request after any of them.
class AppInterface {
public:
    // Bodies longer than this are refused (our limit: 16 times the platform's 4 KB for an activity's data).
    static constexpr std::size_t maxBodySize = 64 * 1024;
    // A client of GET /events that has this much of the feed waiting for it is let go (our limit): a
    // client that stops reading would otherwise hold every change from then on. A reading client 300 ms
    // behind at 30,000 pushes a second (the load benchmark's p99) has about 7 MiB waiting.
    static constexpr std::size_t maxFeedBacklog = 16 * 1024 * 1024;

    // Listens on `host`:`port` (port 0: one the system picks). Throws std::runtime_error when it cannot.
    AppInterface(Phone& phone, event_base* loop, const std::string& host, std::uint16_t port);
    ~AppInterface();
    AppInterface(const AppInterface&) = delete;
    AppInterface& operator=(const AppInterface&) = delete;

    [[nodiscard]] std::uint16_t port() const { return port_; }
    // The server, for the page to serve its own paths on (evhttp_set_cb); every other path is the
    // interface's.
    [[nodiscard]] evhttp* http() const { return http_; }

private:
    struct PendingReply;
    struct Stream {
        evhttp_request* request;
        evhttp_connection* connection;
    };

    void handle(evhttp_request* request);
    void routeActivity(evhttp_request* request, int method, std::string_view rest);
    void later(evhttp_request* request,
               const std::function<void(std::function<void(int, std::string)>)>& call);
    void openStream(evhttp_request* request);
    void broadcast(const PhoneChange& change);
    void watch(evhttp_connection* connection);
    void closed(evhttp_connection* connection);
    static void onRequest(evhttp_request* request, void* self);
    static void onClose(evhttp_connection* connection, void* self);

    Phone& phone_;
    evhttp* http_ = nullptr;
    std::uint16_t port_ = 0;
    std::vector<std::shared_ptr<PendingReply>> pending_;
    std::vector<Stream> streams_;
    std::uint64_t subscription_ = 0;
    bool closing_ = false;
};

} // namespace tessary::host::phone
