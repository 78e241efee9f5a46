#pragma once

#include "host/phone/phone.h"
#include "host/phone_page/page_streams.h"
#include "platform/activity/widget_bundle.h"
#include "render/display/display_environment.h"
#include "render/plugin/render_plugin.h"
#include "render/svg/font_usage.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>

struct event;
struct event_base;
struct evhttp_request;

namespace tessary::host::phone_page {

struct PhonePageOptions {
    std::string summaryJson; // controls what the page says of the phone: the document of STATE/phone.json
    render::display::DisplayEnvironment environment{}; // controls the display the page opens with
    std::size_t logLength = 1000; // controls how many changes a page that opens later is shown (ours)
    const render::plugin::PluginApi* renderer = nullptr; // controls what draws the pictures; null: the SVG
                                                         // module, opened when first needed
    std::chrono::milliseconds drawingInterval{20};       // controls how soon after one drawing for the event
                                                   // streams the next may start, so that a flood of pushes
                                                   // is drawn a few dozen times a second (ours)
};

// The phone's live page, served on the phone's app interface (which must have been started) beside the
// app's own paths, everything on the phone's loop:
//   GET /             the page: the phone's pictures, its display controls, an app panel and the log
//   GET /page/events  the page's event stream (text/event-stream), for the display its query names
//                     (page_environment.h): first `event: log` {"entries": [...], "left": n} (the last
//                     changes of the phone's feed, oldest first, and how many earlier ones were let go),
//                     then `event: pictures` (as GET /pictures answers), then each change of the feed as
//                     GET /events sends it, and the pictures again after each change of an activity
//   GET /pictures     what the phone shows now, drawn for the display the query names (screen_pictures.h),
//                     with {"now": <the phone's clock, seconds since 2001>, "generation": <changes of
//                     activities so far>, "fonts": <version of /fonts.css>} in front
//   GET /fonts.css    the @font-face rules of every face the pictures have named so far, subsets of the
//                     characters they have shown; a new version whenever pictures show more
// Pictures are drawn once per change of what is shown and display, however many ask; their SVGs name
// their faces without carrying them (texts fall back to the faces' own family names until /fonts.css
// has loaded). A refusal is {"reason": ...}: 400 a query it cannot read, 405 another method than GET,
// 500 pictures or faces that cannot be drawn (no renderer module).
class PhonePage {
public:
    PhonePage(event_base* loop, phone::Phone& phone, PhonePageOptions options);
    ~PhonePage();
    PhonePage(const PhonePage&) = delete;
    PhonePage& operator=(const PhonePage&) = delete;

private:
    void servePage(evhttp_request* request);
    void serveEvents(evhttp_request* request);
    void servePictures(evhttp_request* request);
    void serveFonts(evhttp_request* request);
    void changed(const phone::PhoneChange& change);
    // The pictures for `environment` as the stream and GET /pictures send them; throws std::runtime_error
    // when they cannot be drawn.
    [[nodiscard]] std::string pictures(const render::display::DisplayEnvironment& environment);
    [[nodiscard]] std::string logJson() const;
    [[nodiscard]] const render::plugin::PluginApi& renderer() const;
    void scheduleDrawing();
    static void onDrawing(int fd, short what, void* self);

    phone::Phone& phone_;
    PhonePageOptions options_;
    activity::TupleWidget bundle_;
    std::uint64_t subscription_ = 0;
    std::uint64_t generation_ = 0;
    std::map<std::string, std::string> drawn_; // this generation's pictures, by environment key
    render::svg::FontUsage usage_;             // what every picture drawn so far has shown
    render::svg::FontUsage fontsUsage_;        // what the current version of /fonts.css covers
    std::uint64_t fontsVersion_ = 0;
    std::string fontsCss_; // /fonts.css of fontsVersion_, once asked for
    std::deque<std::string> log_;
    std::uint64_t logLeft_ = 0;
    PageStreams streams_;
    event* drawing_ = nullptr; // draws the streams' pictures after a change
    std::chrono::steady_clock::time_point lastDrawing_{};
};

} // namespace tessary::host::phone_page
