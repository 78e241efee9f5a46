#include "host/phone_page/phone_page.h"

#include "entry/tessary_live_activity_bundle.h"
#include "host/drawing/render_module.h"
#include "host/phone/app_interface.h"
#include "host/phone_page/page_environment.h"
#include "host/phone_page/phone_page_html.h"
#include "host/phone_page/screen_pictures.h"
#include "platform/foundation/json_writer.h"

#include <event2/buffer.h>
#include <event2/event.h>
#include <event2/http.h>
#include <event2/keyvalq_struct.h>
#include <stdexcept>

namespace tessary::host::phone_page {
namespace {

void send(evhttp_request* request, int status, const char* phrase, std::string_view contentType,
          std::string_view body, const char* allow = nullptr) {
    evkeyvalq* headers = evhttp_request_get_output_headers(request);
    evhttp_add_header(headers, "Content-Type", std::string(contentType).c_str());
    evhttp_add_header(headers, "Cache-Control", "no-store");
    if (allow)
        evhttp_add_header(headers, "Allow", allow);
    evbuffer* buffer = evbuffer_new();
    evbuffer_add(buffer, body.data(), body.size());
    evhttp_send_reply(request, status, phrase, buffer);
    evbuffer_free(buffer);
}

void refuse(evhttp_request* request, int status, const char* phrase, std::string_view reason,
            const char* allow = nullptr) {
    std::string json;
    {
        foundation::JsonWriter writer(json);
        writer.beginObject().member("reason", reason).endObject();
    }
    send(request, status, phrase, "application/json", json, allow);
}

// Whether the request is a GET; refuses it otherwise.
bool isGet(evhttp_request* request) {
    const int method = evhttp_request_get_command(request);
    if (method == EVHTTP_REQ_GET || method == EVHTTP_REQ_HEAD)
        return true;
    refuse(request, 405, "Method Not Allowed", "the path takes GET", "GET");
    return false;
}

// The display the request's query names, or none after refusing the request.
std::optional<render::display::DisplayEnvironment>
environmentOf(evhttp_request* request, const render::display::DisplayEnvironment& base) {
    const evhttp_uri* uri = evhttp_request_get_evhttp_uri(request);
    const char* query = uri ? evhttp_uri_get_query(uri) : nullptr;
    try {
        return environmentFromQuery(query ? query : "", base);
    } catch (const std::invalid_argument& error) {
        refuse(request, 400, "Bad Request", error.what());
        return std::nullopt;
    }
}

// One server-sent event of one line of data.
std::string event(std::string_view name, std::string_view data) {
    std::string text;
    text.reserve(name.size() + data.size() + 16);
    if (!name.empty())
        text.append("event: ").append(name).append("\n");
    return text.append("data: ").append(data).append("\n\n");
}

template <void (PhonePage::*serve)(evhttp_request*)> void callback(evhttp_request* request, void* page) {
    (static_cast<PhonePage*>(page)->*serve)(request);
}

// A browser asks for an icon; the page has none, and says so without an error.
void noIcon(evhttp_request* request, void*) {
    evhttp_send_reply(request, 204, "No Content", nullptr);
}

constexpr const char* paths[] = {"/", "/page/events", "/pictures", "/fonts.css", "/favicon.ico"};

} // namespace

PhonePage::PhonePage(event_base* loop, phone::Phone& phone, PhonePageOptions options)
    : phone_(phone), options_(std::move(options)), bundle_(entry::TessaryLiveActivityBundle().body()),
      drawing_(evtimer_new(loop, &PhonePage::onDrawing, this)) {
    const phone::AppInterface* app = phone_.appInterface();
    if (!app || !drawing_) {
        if (drawing_)
            event_free(drawing_);
        throw std::invalid_argument("the phone page is served on the app interface, which has not started");
    }
    evhttp* http = app->http();
    evhttp_set_cb(http, paths[0], &callback<&PhonePage::servePage>, this);
    evhttp_set_cb(http, paths[1], &callback<&PhonePage::serveEvents>, this);
    evhttp_set_cb(http, paths[2], &callback<&PhonePage::servePictures>, this);
    evhttp_set_cb(http, paths[3], &callback<&PhonePage::serveFonts>, this);
    evhttp_set_cb(http, paths[4], &noIcon, nullptr);
    subscription_ = phone_.changes().subscribe([this](const phone::PhoneChange& change) { changed(change); });
}

PhonePage::~PhonePage() {
    phone_.changes().unsubscribe(subscription_);
    event_free(drawing_);
    if (const phone::AppInterface* app = phone_.appInterface())
        for (const char* path : paths)
            evhttp_del_cb(app->http(), path);
}

void PhonePage::changed(const phone::PhoneChange& change) {
    if (options_.logLength > 0 && log_.size() >= options_.logLength) {
        // The oldest change makes room for the newest, its string's room kept.
        std::string oldest = std::move(log_.front());
        log_.pop_front();
        ++logLeft_;
        oldest.assign(change.json);
        log_.push_back(std::move(oldest));
    } else {
        log_.push_back(change.json);
        if (log_.size() > options_.logLength) {
            log_.pop_front();
            ++logLeft_;
        }
    }
    if (!streams_.empty())
        streams_.sendAll(event({}, change.json));
    // A push that reached no activity changes no picture.
    if (!change.activityId.empty()) {
        ++generation_;
        drawn_.clear();
        scheduleDrawing();
    }
}

void PhonePage::scheduleDrawing() {
    if (streams_.empty() || evtimer_pending(drawing_, nullptr))
        return;
    const auto wait = std::max(std::chrono::steady_clock::duration::zero(),
                               lastDrawing_ + options_.drawingInterval - std::chrono::steady_clock::now());
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(wait).count();
    const timeval delay{static_cast<time_t>(micros / 1000000), static_cast<suseconds_t>(micros % 1000000)};
    evtimer_add(drawing_, &delay);
}

void PhonePage::onDrawing(int, short, void* self) {
    auto& page = *static_cast<PhonePage*>(self);
    page.lastDrawing_ = std::chrono::steady_clock::now();
    const bool waiting = page.streams_.sendPictures(
        page.generation_, [&page](const render::display::DisplayEnvironment& environment) {
            try {
                return event("pictures", page.pictures(environment));
            } catch (const std::exception& error) {
                std::string json;
                {
                    foundation::JsonWriter writer(json);
                    writer.beginObject().member("reason", error.what()).endObject();
                }
                return event("problem", json);
            }
        });
    // A page that is behind gets the pictures once it has read what it holds.
    if (waiting) {
        const timeval later{0, 100000};
        evtimer_add(page.drawing_, &later);
    }
}

const render::plugin::PluginApi& PhonePage::renderer() const {
    return options_.renderer ? *options_.renderer : drawing::renderModule();
}

std::string PhonePage::pictures(const render::display::DisplayEnvironment& environment) {
    const foundation::Date now = phone_.now();
    auto [kept, made] = drawn_.try_emplace(environmentKey(environment));
    if (made) {
        try {
            kept->second =
                screenPicturesJson(renderer(), bundle_, phone_.model(), now,
                                   {.environment = environment, .embedFaces = false, .usage = &usage_});
        } catch (...) {
            drawn_.erase(kept);
            throw;
        }
        if (usage_ != fontsUsage_) {
            fontsUsage_ = usage_;
            ++fontsVersion_;
            fontsCss_.clear();
        }
    }
    std::string json;
    {
        foundation::JsonWriter writer(json);
        writer.beginObject()
            .member("now", now)
            .member("generation", generation_)
            .member("fonts", fontsVersion_)
            .endObject();
    }
    // The drawn document's members follow the head's in one object.
    json.back() = ',';
    return json.append(kept->second, 1);
}

std::string PhonePage::logJson() const {
    std::string json;
    {
        foundation::JsonWriter writer(json);
        writer.beginObject().key("entries").beginArray();
        for (const std::string& entry : log_)
            writer.raw(entry);
        writer.endArray().member("left", logLeft_).endObject();
    }
    return json;
}

void PhonePage::servePage(evhttp_request* request) {
    if (!isGet(request))
        return;
    std::string data;
    {
        foundation::JsonWriter writer(data);
        writer.beginObject()
            .key("sections")
            .beginArray()
            .beginObject()
            .member("name", "phone")
            .member("renderedAt", phone_.now())
            .endObject()
            .endArray()
            .key("phone");
        if (options_.summaryJson.empty())
            writer.null();
        else
            writer.raw(options_.summaryJson);
        writer.key("environment");
        writeEnvironment(writer, options_.environment);
        writer.key("choices").beginObject().key("device").beginArray();
        for (const auto& device : render::display::devices)
            writer.string(device.name);
        writer.endArray().key("textSize").beginArray();
        for (const auto category : render::display::allContentSizeCategories)
            writer.string(render::display::contentSizeCategoryName(category));
        writer.endArray().endObject().endObject();
    }
    send(request, 200, "OK", "text/html; charset=utf-8", phonePageHtml(data));
}

void PhonePage::serveEvents(evhttp_request* request) {
    if (!isGet(request))
        return;
    const auto environment = environmentOf(request, options_.environment);
    if (!environment)
        return;
    std::string opening = "retry: 1000\n\n" + event("log", logJson());
    try {
        opening += event("pictures", pictures(*environment));
    } catch (const std::exception& error) {
        std::string json;
        {
            foundation::JsonWriter writer(json);
            writer.beginObject().member("reason", error.what()).endObject();
        }
        opening += event("problem", json);
    }
    streams_.open(request, *environment, generation_, opening);
}

void PhonePage::servePictures(evhttp_request* request) {
    if (!isGet(request))
        return;
    const auto environment = environmentOf(request, options_.environment);
    if (!environment)
        return;
    try {
        send(request, 200, "OK", "application/json", pictures(*environment));
    } catch (const std::exception& error) {
        refuse(request, 500, "Internal Server Error",
               std::string("the pictures cannot be drawn: ") + error.what());
    }
}

void PhonePage::serveFonts(evhttp_request* request) {
    if (!isGet(request))
        return;
    if (fontsCss_.empty() && !usage_.faces.empty()) {
        std::string error;
        try {
            if (!renderer().fontFaceRules(usage_, fontsCss_, error))
                throw std::runtime_error(error);
        } catch (const std::exception& problem) {
            fontsCss_.clear();
            refuse(request, 500, "Internal Server Error",
                   std::string("the faces cannot be written: ") + problem.what());
            return;
        }
    }
    send(request, 200, "OK", "text/css; charset=utf-8", fontsCss_);
}

} // namespace tessary::host::phone_page
