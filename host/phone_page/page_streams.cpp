#include "host/phone_page/page_streams.h"

#include <algorithm>
#include <event2/buffer.h>
#include <event2/bufferevent.h>
#include <event2/http.h>
#include <event2/keyvalq_struct.h>

namespace tessary::host::phone_page {

PageStreams::~PageStreams() {
    for (const Stream& stream : streams_) {
        evhttp_connection_set_closecb(stream.connection, nullptr, nullptr);
        evhttp_send_reply_end(stream.request);
    }
}

void PageStreams::open(evhttp_request* request, const render::display::DisplayEnvironment& environment,
                       std::uint64_t generation, std::string_view opening) {
    evhttp_connection* connection = evhttp_request_get_connection(request);
    if (!connection)
        return;
    evkeyvalq* headers = evhttp_request_get_output_headers(request);
    evhttp_add_header(headers, "Content-Type", "text/event-stream");
    evhttp_add_header(headers, "Cache-Control", "no-store");
    evhttp_send_reply_start(request, 200, "OK");
    // The connection carries nothing else while the stream is open, so its close is the stream's end.
    evhttp_connection_set_closecb(connection, &PageStreams::onClose, this);
    streams_.push_back({request, connection, environment, generation});
    send(streams_.back(), opening);
}

std::size_t PageStreams::unsent(const Stream& stream) {
    bufferevent* buffered = evhttp_connection_get_bufferevent(stream.connection);
    return buffered ? evbuffer_get_length(bufferevent_get_output(buffered)) : 0;
}

void PageStreams::send(const Stream& stream, std::string_view bytes) {
    evbuffer* chunk = evbuffer_new();
    evbuffer_add(chunk, bytes.data(), bytes.size());
    evhttp_send_reply_chunk(stream.request, chunk);
    evbuffer_free(chunk);
}

void PageStreams::drop(std::size_t index) {
    const Stream stream = streams_[index];
    streams_.erase(streams_.begin() + static_cast<std::ptrdiff_t>(index));
    evhttp_connection_set_closecb(stream.connection, nullptr, nullptr);
    // Freeing the connection frees the request with it.
    evhttp_connection_free(stream.connection);
}

void PageStreams::sendAll(std::string_view event) {
    for (std::size_t i = streams_.size(); i-- > 0;) {
        if (unsent(streams_[i]) > dropBytes)
            drop(i);
        else
            send(streams_[i], event);
    }
}

bool PageStreams::sendPictures(
    std::uint64_t generation,
    const std::function<std::string(const render::display::DisplayEnvironment&)>& draw) {
    std::vector<render::display::DisplayEnvironment> drawn;
    std::vector<std::string> events;
    bool waiting = false;
    for (Stream& stream : streams_) {
        if (stream.generation >= generation)
            continue;
        if (unsent(stream) > behindBytes) {
            waiting = true;
            continue;
        }
        auto found = std::ranges::find(drawn, stream.environment);
        if (found == drawn.end()) {
            drawn.push_back(stream.environment);
            events.push_back(draw(stream.environment));
            found = drawn.end() - 1;
        }
        send(stream, events[static_cast<std::size_t>(found - drawn.begin())]);
        stream.generation = generation;
    }
    return waiting;
}

void PageStreams::onClose(evhttp_connection* connection, void* self) {
    auto& streams = static_cast<PageStreams*>(self)->streams_;
    std::erase_if(streams, [connection](const Stream& stream) {
        if (stream.connection != connection)
            return false;
        // A client that left takes its connection with it, and the server lets go of the request
        // being answered: ending the answer frees it.
        if (!evhttp_request_get_connection(stream.request))
            evhttp_send_reply_end(stream.request);
        return true;
    });
}

} // namespace tessary::host::phone_page
