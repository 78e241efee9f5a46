#include "host/push_service/push_session.h"

#include "host/push_service/identifiers.h"
#include "platform/foundation/encoding_error.h"
#include "platform/foundation/json_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <event2/buffer.h>
#include <limits>
#include <new>
#include <nghttp2/nghttp2.h>
#include <sanitizer/asan_interface.h>
#include <stdexcept>

namespace tessary::host::push_service {

namespace {

// The connection's receive window (ours): room for many bodies in flight without waiting for a
// WINDOW_UPDATE; a stream's own window stays the protocol's default.
constexpr std::int32_t connectionWindowBytes = 1 << 20;
// The last stream id of the GOAWAY that announces a graceful stop (RFC 9113, 6.8).
constexpr std::int32_t shutdownNoticeStreamId = std::numeric_limits<std::int32_t>::max();

// A response header; `name` is a literal, which nghttp2 need not copy.
nghttp2_nv header(std::string_view name, std::string_view value, std::uint8_t flags = NGHTTP2_NV_FLAG_NONE) {
    return {const_cast<std::uint8_t*>(reinterpret_cast<const std::uint8_t*>(name.data())),
            const_cast<std::uint8_t*>(reinterpret_cast<const std::uint8_t*>(value.data())), name.size(),
            value.size(), static_cast<std::uint8_t>(flags | NGHTTP2_NV_FLAG_NO_COPY_NAME)};
}

std::string reasonJson(std::string_view reason, std::optional<std::int64_t> timestampMs) {
    std::string json;
    foundation::JsonWriter writer(json);
    writer.beginObject().member("reason", reason);
    if (timestampMs)
        writer.member("timestamp", *timestampMs);
    writer.endObject();
    return json;
}

std::optional<std::uint64_t> contentLength(const RequestHead& head) {
    const auto text = headField(head, "content-length");
    std::uint64_t value = 0;
    if (!text || std::from_chars(text->data(), text->data() + text->size(), value).ec != std::errc())
        return std::nullopt;
    return value;
}

} // namespace

// nghttp2's memory for one session: blocks of a few sizes, each kept on a list of its size when freed
// and handed out again, up to a bound. nghttp2 makes about six allocations for each stream (the stream,
// its response's headers, the frames queued for it), most of which live until the stream's answer,
// hundreds of streams later under load: with glibc's malloc they cost more than nghttp2's own work.
// Single-threaded, as the session is.
class PushSession::Memory {
public:
    Memory() = default;
    Memory(const Memory&) = delete;
    Memory& operator=(const Memory&) = delete;
    ~Memory() {
        for (std::size_t sizeClass = 0; sizeClass < classCount; ++sizeClass)
            for (void* block : spare_[sizeClass]) {
                ASAN_UNPOISON_MEMORY_REGION(block, blockBytes(sizeClass));
                std::free(block);
            }
    }

    [[nodiscard]] nghttp2_mem callbacks() {
        return {this, &Memory::allocate, &Memory::release, &Memory::allocateZeroed, &Memory::resize};
    }

private:
    // A block's first 16 bytes (which keep what follows aligned as malloc's) hold its size class.
    static constexpr std::size_t headerBytes = 16;
    static constexpr std::size_t classCount = 8; // blocks of 64 bytes to 8 KiB
    static constexpr std::uint8_t unpooled = 0xff;
    static constexpr std::size_t blockBytes(std::size_t sizeClass) { return std::size_t{64} << sizeClass; }
    static constexpr std::size_t maxSpare(std::size_t sizeClass) { return sizeClass < 5 ? 512 : 32; }

    static std::uint8_t classOf(std::size_t size) {
        for (std::uint8_t sizeClass = 0; sizeClass < classCount; ++sizeClass)
            if (size + headerBytes <= blockBytes(sizeClass))
                return sizeClass;
        return unpooled;
    }
    static std::uint8_t& classOfBlock(void* block) { return *static_cast<std::uint8_t*>(block); }
    static void* blockOf(void* pointer) { return static_cast<char*>(pointer) - headerBytes; }
    static void* pointerOf(void* block) { return static_cast<char*>(block) + headerBytes; }
    static std::size_t usableBytes(void* pointer) {
        const std::uint8_t sizeClass = classOfBlock(blockOf(pointer));
        return sizeClass == unpooled ? 0 : blockBytes(sizeClass) - headerBytes;
    }

    void* take(std::size_t size) {
        const std::uint8_t sizeClass = classOf(size);
        void* block = nullptr;
        if (sizeClass == unpooled)
            block = std::malloc(size + headerBytes);
        else if (!spare_[sizeClass].empty()) {
            block = spare_[sizeClass].back();
            spare_[sizeClass].pop_back();
            ASAN_UNPOISON_MEMORY_REGION(block, blockBytes(sizeClass));
        } else
            block = std::malloc(blockBytes(sizeClass));
        if (!block)
            return nullptr;
        classOfBlock(block) = sizeClass;
        return pointerOf(block);
    }
    void give(void* pointer) {
        if (!pointer)
            return;
        void* block = blockOf(pointer);
        const std::uint8_t sizeClass = classOfBlock(block);
        if (sizeClass != unpooled && spare_[sizeClass].size() < maxSpare(sizeClass)) {
            try {
                spare_[sizeClass].push_back(block);
                // A spare block is as good as freed: AddressSanitizer reports any use of it until it is
                // handed out again.
                ASAN_POISON_MEMORY_REGION(block, blockBytes(sizeClass));
                return;
            } catch (const std::bad_alloc&) { // freed at once instead
            }
        }
        std::free(block);
    }

    static void* allocate(std::size_t size, void* self) { return static_cast<Memory*>(self)->take(size); }
    static void release(void* pointer, void* self) { static_cast<Memory*>(self)->give(pointer); }
    static void* allocateZeroed(std::size_t count, std::size_t size, void* self) {
        if (size != 0 && count > std::numeric_limits<std::size_t>::max() / size)
            return nullptr;
        void* pointer = allocate(count * size, self);
        if (pointer)
            std::memset(pointer, 0, count * size);
        return pointer;
    }
    static void* resize(void* pointer, std::size_t size, void* self) {
        auto& memory = *static_cast<Memory*>(self);
        if (!pointer)
            return memory.take(size);
        if (size == 0) {
            memory.give(pointer);
            return nullptr;
        }
        if (size <= usableBytes(pointer))
            return pointer;
        void* block = blockOf(pointer);
        if (classOfBlock(block) == unpooled) {
            void* grown = std::realloc(block, size + headerBytes);
            return grown ? pointerOf(grown) : nullptr;
        }
        void* moved = memory.take(size);
        if (!moved)
            return nullptr;
        std::memcpy(moved, pointer, usableBytes(pointer));
        memory.give(pointer);
        return moved;
    }

    std::array<std::vector<void*>, classCount> spare_;
};

AnswerPush::AnswerPush(AnswerPush&& other) noexcept
    : call_(std::move(other.call_)), session_(std::move(other.session_)), streamId_(other.streamId_) {
    other.call_ = nullptr;
    other.session_.reset();
}

AnswerPush& AnswerPush::operator=(AnswerPush&& other) noexcept {
    if (this != &other) {
        abandon();
        call_ = std::move(other.call_);
        session_ = std::move(other.session_);
        streamId_ = other.streamId_;
        other.call_ = nullptr;
        other.session_.reset();
    }
    return *this;
}

AnswerPush::~AnswerPush() {
    abandon();
}

void AnswerPush::abandon() noexcept {
    try {
        if (const auto session = session_.lock()) {
            session_.reset();
            session->answer(streamId_, refusals::internalServerError.answer());
        }
    } catch (...) { // the client is left without an answer; its stream closes with the connection
    }
}

void AnswerPush::operator()(PushAnswer answer) {
    if (call_) {
        call_(std::move(answer));
        return;
    }
    const std::weak_ptr<PushSession> session = std::move(session_);
    session_.reset();
    if (const auto live = session.lock())
        live->answer(streamId_, std::move(answer));
}

// nghttp2's callbacks, each a thin step into the session. No exception crosses into nghttp2.
struct PushSession::Callbacks {
    static PushSession& self(void* user) { return *static_cast<PushSession*>(user); }

    template <class F> static int guarded(F&& f) {
        try {
            return f();
        } catch (...) {
            return NGHTTP2_ERR_CALLBACK_FAILURE;
        }
    }

    static int beginHeaders(nghttp2_session*, const nghttp2_frame* frame, void* user) {
        return guarded([&] {
            if (frame->hd.type == NGHTTP2_HEADERS && frame->headers.cat == NGHTTP2_HCAT_REQUEST)
                self(user).openStream(frame->hd.stream_id);
            return 0;
        });
    }

    static int header(nghttp2_session*, const nghttp2_frame* frame, const std::uint8_t* name,
                      std::size_t nameLength, const std::uint8_t* value, std::size_t valueLength,
                      std::uint8_t, void* user) {
        return guarded([&] {
            if (frame->hd.type != NGHTTP2_HEADERS || frame->headers.cat != NGHTTP2_HCAT_REQUEST)
                return 0; // trailers are read past
            Stream* stream = self(user).stream(frame->hd.stream_id);
            if (!stream || stream->headerListTooLarge)
                return 0;
            // A field's size as SETTINGS_MAX_HEADER_LIST_SIZE counts it (RFC 9113, 6.5.2).
            stream->headerBytes += nameLength + valueLength + 32;
            if (stream->headerBytes > self(user).rules_->maxHeaderListBytes) {
                stream->headerListTooLarge = true;
                stream->clearHead();
                return 0;
            }
            const std::string_view n(reinterpret_cast<const char*>(name), nameLength);
            const std::string_view v(reinterpret_cast<const char*>(value), valueLength);
            if (n == ":method")
                stream->head.method = v;
            else if (n == ":path")
                stream->head.path = v;
            else if (!n.starts_with(':')) {
                stream->addField(n, v);
            }
            return 0;
        });
    }

    static int frameReceived(nghttp2_session*, const nghttp2_frame* frame, void* user) {
        return guarded([&] {
            if (frame->hd.type != NGHTTP2_HEADERS && frame->hd.type != NGHTTP2_DATA)
                return 0;
            PushSession& session = self(user);
            const std::int32_t id = frame->hd.stream_id;
            if (Stream* stream = session.stream(id);
                stream && frame->hd.type == NGHTTP2_HEADERS && frame->headers.cat == NGHTTP2_HCAT_REQUEST)
                session.headReceived(id, *stream);
            if (Stream* stream = session.stream(id); stream && (frame->hd.flags & NGHTTP2_FLAG_END_STREAM))
                session.requestEnded(id, *stream);
            return 0;
        });
    }

    static int dataChunk(nghttp2_session*, std::uint8_t, std::int32_t id, const std::uint8_t* data,
                         std::size_t length, void* user) {
        return guarded([&] {
            if (Stream* stream = self(user).stream(id))
                self(user).bodyReceived(id, *stream, {data, length});
            return 0;
        });
    }

    static int streamClosed(nghttp2_session*, std::int32_t id, std::uint32_t, void* user) {
        return guarded([&] {
            PushSession& session = self(user);
            session.closeStream(id);
            return 0;
        });
    }

    static int frameSent(nghttp2_session* nghttp2, const nghttp2_frame* frame, void* user) {
        return guarded([&] {
            PushSession& session = self(user);
            const bool endsStream = (frame->hd.type == NGHTTP2_HEADERS || frame->hd.type == NGHTTP2_DATA)
                                    && (frame->hd.flags & NGHTTP2_FLAG_END_STREAM);
            // An answer sent before the request's end (a body longer than a push may be): the rest of
            // the request is not wanted (RFC 9113, 8.1).
            if (endsStream && nghttp2_session_get_stream_remote_close(nghttp2, frame->hd.stream_id) == 0)
                nghttp2_submit_rst_stream(nghttp2, NGHTTP2_FLAG_NONE, frame->hd.stream_id, NGHTTP2_NO_ERROR);
            if (frame->hd.type == NGHTTP2_GOAWAY && frame->goaway.last_stream_id != shutdownNoticeStreamId
                && session.closeAfterGoAway_)
                session.goAwaySent_ = true;
            return 0;
        });
    }

    static ssize_t readAnswer(nghttp2_session*, std::int32_t id, std::uint8_t* buffer, std::size_t length,
                              std::uint32_t* flags, nghttp2_data_source*, void* user) {
        Stream* stream = self(user).stream(id);
        if (!stream)
            return NGHTTP2_ERR_TEMPORAL_CALLBACK_FAILURE;
        const std::size_t count = std::min(length, stream->answerBody.size() - stream->answerSent);
        std::memcpy(buffer, stream->answerBody.data() + stream->answerSent, count);
        stream->answerSent += count;
        if (stream->answerSent == stream->answerBody.size())
            *flags |= NGHTTP2_DATA_FLAG_EOF;
        return static_cast<ssize_t>(count);
    }
};

std::shared_ptr<PushSession> PushSession::make(std::shared_ptr<const SessionRules> rules,
                                               PushReceiver& receiver) {
    return std::shared_ptr<PushSession>(new PushSession(std::move(rules), receiver));
}

PushSession::PushSession(std::shared_ptr<const SessionRules> rules, PushReceiver& receiver)
    : rules_(std::move(rules)), receiver_(receiver) {
    nghttp2_session_callbacks* callbacks = nullptr;
    if (nghttp2_session_callbacks_new(&callbacks) != 0)
        throw std::bad_alloc();
    nghttp2_session_callbacks_set_on_begin_headers_callback(callbacks, Callbacks::beginHeaders);
    nghttp2_session_callbacks_set_on_header_callback(callbacks, Callbacks::header);
    nghttp2_session_callbacks_set_on_frame_recv_callback(callbacks, Callbacks::frameReceived);
    nghttp2_session_callbacks_set_on_data_chunk_recv_callback(callbacks, Callbacks::dataChunk);
    nghttp2_session_callbacks_set_on_stream_close_callback(callbacks, Callbacks::streamClosed);
    nghttp2_session_callbacks_set_on_frame_send_callback(callbacks, Callbacks::frameSent);
    memory_ = std::make_unique<Memory>();
    nghttp2_mem memory = memory_->callbacks();
    const int made = nghttp2_session_server_new3(&session_, callbacks, this, nullptr, &memory);
    nghttp2_session_callbacks_del(callbacks);
    if (made != 0)
        throw std::bad_alloc();

    const nghttp2_settings_entry settings[] = {
        {NGHTTP2_SETTINGS_MAX_CONCURRENT_STREAMS, rules_->maxConcurrentStreams},
        {NGHTTP2_SETTINGS_MAX_HEADER_LIST_SIZE, rules_->maxHeaderListBytes},
        {NGHTTP2_SETTINGS_ENABLE_PUSH, 0},
    };
    if (nghttp2_submit_settings(session_, NGHTTP2_FLAG_NONE, settings, std::size(settings)) != 0
        || nghttp2_session_set_local_window_size(session_, NGHTTP2_FLAG_NONE, 0, connectionWindowBytes)
               != 0) {
        nghttp2_session_del(session_);
        throw std::bad_alloc();
    }
}

PushSession::~PushSession() {
    nghttp2_session_del(session_);
}

namespace {

template <class Streams> auto findStream(Streams& streams, std::int32_t id) {
    const auto found = std::ranges::lower_bound(streams, id, {}, [](const auto& each) { return each.first; });
    return found != streams.end() && found->first == id ? found : streams.end();
}

} // namespace

void PushSession::Stream::reset() {
    state = State::head;
    clearHead();
    headerBytes = 0;
    headerListTooLarge = false;
    apnsId.clear();
    body.clear();
    refusal.reset();
    droppedBytes = 0;
    answerBody.clear();
    answerSent = 0;
}

void PushSession::Stream::clearHead() {
    head.method.clear();
    head.path.clear();
    for (auto& field : head.fields)
        spareFields.push_back(std::move(field));
    head.fields.clear();
}

void PushSession::Stream::addField(std::string_view name, std::string_view value) {
    if (spareFields.empty()) {
        head.fields.emplace_back(name, value);
        return;
    }
    auto field = std::move(spareFields.back());
    spareFields.pop_back();
    field.first.assign(name);
    field.second.assign(value);
    head.fields.push_back(std::move(field));
}

PushSession::Stream* PushSession::stream(std::int32_t id) {
    // nghttp2 calls back for one stream many times in a row (once per header field).
    if (id == lastId_ && lastStream_)
        return lastStream_;
    const auto found = findStream(streams_, id);
    lastId_ = id;
    lastStream_ = found == streams_.end() ? nullptr : found->second.get();
    return lastStream_;
}

void PushSession::openStream(std::int32_t id) {
    const auto at = std::ranges::lower_bound(streams_, id, {}, [](const auto& each) { return each.first; });
    if (at != streams_.end() && at->first == id)
        return;
    std::unique_ptr<Stream> made;
    if (spareStreams_.empty())
        made = std::make_unique<Stream>();
    else {
        made = std::move(spareStreams_.back());
        spareStreams_.pop_back();
    }
    streams_.emplace(at, id, std::move(made));
    lastStream_ = nullptr;
}

void PushSession::closeStream(std::int32_t id) {
    const auto found = findStream(streams_, id);
    if (found == streams_.end())
        return;
    if (found->second->state == Stream::State::withReceiver)
        --withReceiver_;
    std::unique_ptr<Stream> closed = std::move(found->second);
    streams_.erase(found);
    lastStream_ = nullptr;
    if (spareStreams_.size() < rules_->maxConcurrentStreams) {
        closed->reset();
        spareStreams_.push_back(std::move(closed));
    }
    finishShutdownWhenAnswered();
}

bool PushSession::receive(std::span<const std::uint8_t> bytes) {
    if (failed_)
        return false;
    const auto keepAlive = shared_from_this();
    insideNghttp2_ = true;
    const ssize_t read = nghttp2_session_mem_recv(session_, bytes.data(), bytes.size());
    insideNghttp2_ = false;
    if (read >= 0)
        return true;
    // nghttp2 has queued a GOAWAY for the protocol errors it found; for the others (bytes that are not
    // HTTP/2, a flood of frames, a failed callback) the connection ends with ours.
    if (nghttp2_session_terminate_session(session_, NGHTTP2_PROTOCOL_ERROR) != 0)
        failed_ = true;
    return false;
}

bool PushSession::send(evbuffer* out, std::size_t limit) {
    if (failed_)
        return false;
    const auto keepAlive = shared_from_this();
    insideNghttp2_ = true; // an answer given from inside nghttp2's callbacks must not wake the transport
    bool ok = true;
    while (evbuffer_get_length(out) < limit) {
        const std::uint8_t* data = nullptr;
        const ssize_t length = nghttp2_session_mem_send(session_, &data);
        if (length == 0)
            break;
        if (length < 0 || evbuffer_add(out, data, static_cast<std::size_t>(length)) != 0) {
            ok = false;
            break;
        }
    }
    insideNghttp2_ = false;
    if (!ok)
        failed_ = true;
    return ok;
}

bool PushSession::finished() const {
    const bool nothingToSend = nghttp2_session_want_write(session_) == 0;
    return failed_ || (goAwaySent_ && nothingToSend)
           || (nghttp2_session_want_read(session_) == 0 && nothingToSend);
}

void PushSession::headReceived(std::int32_t id, Stream& stream) {
    if (const auto givenId = headField(stream.head, "apns-id"); givenId && isCanonicalUuid(*givenId))
        stream.apnsId.assign(*givenId);
    else
        stream.apnsId.assign(makeApnsId());
    if (stream.headerListTooLarge)
        return refuse(stream, refusals::headerListTooLarge.answer());
    if (shuttingDown_)
        return refuse(stream, refusals::shutdown.answer());
    // The head stays with the stream until the body is in: the push is made then, and lives no longer
    // than the receiver's call (made here, a push and its strings lived as long as the body took to come,
    // with the pushes of every stream in between).
    if (const auto refusal = refuseRequestHead(stream.head, {.bundleId = rules_->bundleId,
                                                             .tokens = &rules_->tokens,
                                                             .connectionToken = &token_,
                                                             .nowMs = rules_->clockMs()}))
        return refuse(stream, refusal->answer());
    if (const auto length = contentLength(stream.head); length && *length > maxPushBodyBytes)
        return submitAnswer(id, stream, refusals::payloadTooLarge.answer());
    stream.state = Stream::State::body;
}

// A refusal waits for the end of its request, whose body is dropped as it comes; a body longer than a
// push may be is not waited for.
void PushSession::refuse(Stream& stream, PushAnswer answer) {
    stream.state = Stream::State::refused;
    stream.refusal = std::move(answer);
}

void PushSession::bodyReceived(std::int32_t id, Stream& stream, std::span<const std::uint8_t> bytes) {
    if (stream.state == Stream::State::refused) {
        stream.droppedBytes += bytes.size();
        if (stream.droppedBytes > maxPushBodyBytes)
            submitAnswer(id, stream, *stream.refusal);
        return;
    }
    if (stream.state != Stream::State::body)
        return; // answered already: the rest of the body is dropped as it comes
    if (stream.body.size() + bytes.size() > maxPushBodyBytes) {
        stream.body = {};
        return submitAnswer(id, stream, refusals::payloadTooLarge.answer());
    }
    stream.body.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void PushSession::requestEnded(std::int32_t id, Stream& stream) {
    if (stream.state == Stream::State::refused)
        return submitAnswer(id, stream, *stream.refusal);
    if (stream.state != Stream::State::body)
        return;
    if (stream.body.empty())
        return submitAnswer(id, stream, refusals::payloadEmpty.answer());
    PushRequest request = pushRequestOf(stream.head, stream.apnsId);
    request.body = std::move(stream.body);
    request.receivedAtMs = rules_->clockMs();
    stream.state = Stream::State::withReceiver;
    ++withReceiver_;
    try {
        receiver_.receive(std::move(request), AnswerPush(weak_from_this(), id));
    } catch (...) { // the answer, let go of, has answered 500 InternalServerError
    }
}

void PushSession::answer(std::int32_t id, PushAnswer answer) {
    Stream* stream = this->stream(id);
    if (!stream || stream->state != Stream::State::withReceiver)
        return;
    --withReceiver_;
    submitAnswer(id, *stream, answer);
    if (!insideNghttp2_ && wake_)
        wake_();
}

void PushSession::submitAnswer(std::int32_t id, Stream& stream, const PushAnswer& answer) {
    stream.state = Stream::State::answered;
    if (answer.status != 200) {
        const auto timestampMs = answer.status == 410
                                     ? std::optional(answer.timestampMs.value_or(rules_->clockMs()))
                                     : std::nullopt;
        try {
            stream.answerBody = reasonJson(answer.reason, timestampMs);
        } catch (const foundation::EncodingError&) { // a reason that is not UTF-8
            stream.answerBody = reasonJson(refusals::internalServerError.reason, std::nullopt);
        }
    }
    const std::string status = std::to_string(answer.status);
    // An apns-id is new in every answer: kept out of the HPACK table, where each would push out another
    // entry (that churn was a tenth of the service's time per push).
    const nghttp2_nv headers[] = {header(":status", status),
                                  header("apns-id", stream.apnsId, NGHTTP2_NV_FLAG_NO_INDEX),
                                  header("content-type", "application/json")};
    nghttp2_data_provider body{};
    body.read_callback = Callbacks::readAnswer;
    const bool hasBody = !stream.answerBody.empty();
    nghttp2_submit_response(session_, id, headers, hasBody ? 3 : 2, hasBody ? &body : nullptr);
    finishShutdownWhenAnswered();
}

void PushSession::finishShutdownWhenAnswered() {
    if (!shuttingDown_ || lastGoAwaySubmitted_)
        return;
    for (const auto& [id, stream] : streams_)
        if (stream->state != Stream::State::answered)
            return;
    lastGoAwaySubmitted_ = true;
    submitGoAway(nghttp2_session_get_last_proc_stream_id(session_), refusals::shutdown.reason);
}

void PushSession::submitGoAway(std::int32_t lastStreamId, std::string_view reason) {
    const std::string data = reasonJson(reason, std::nullopt);
    if (nghttp2_submit_goaway(session_, NGHTTP2_FLAG_NONE, lastStreamId, NGHTTP2_NO_ERROR,
                              reinterpret_cast<const std::uint8_t*>(data.data()), data.size())
        != 0)
        failed_ = true;
}

void PushSession::goAway(std::string_view reason) {
    closeAfterGoAway_ = true;
    submitGoAway(nghttp2_session_get_last_proc_stream_id(session_), reason);
}

void PushSession::beginShutdown() {
    if (shuttingDown_)
        return;
    shuttingDown_ = true;
    if (nghttp2_submit_shutdown_notice(session_) != 0)
        failed_ = true;
    finishShutdownWhenAnswered();
}

} // namespace tessary::host::push_service
