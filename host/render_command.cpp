#include "host/render_command.h"

#include "entry/tessary_live_activity_bundle.h"
#include "host/activity_input.h"
#include "host/activity_views.h"
#include "host/error_json.h"
#include "host/input_file.h"
#include "host/moment.h"
#include "host/phone_pictures.h"
#include "host/render_module.h"
#include "platform/foundation/json_document.h"
#include "platform/foundation/json_writer.h"
#include "platform/ui/view_text.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

namespace tessary::host {
namespace {

struct RenderOptions {
    std::string file;
    std::string presentation = "all";
    std::string at;
    bool stale = false;
    std::string format = "text";
    std::string output;
    int scale = 3;
};

// Decoding failures report on standard error as one line, with a timeline's line number, and give
// exit status 1.
int reportDecodingError(const std::string& file, const foundation::DecodingError& error,
                        std::optional<std::size_t> line) {
    std::string json;
    foundation::JsonWriter writer(json);
    writeJson(writer, error);
    std::cerr << "tessary-live-activity: " << file;
    if (line)
        std::cerr << ": line " << *line;
    std::cerr << ": " << json << '\n';
    return 1;
}

void writeOutput(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    if (!file.flush())
        throw std::runtime_error("cannot write " + path.string());
}

// Whether the phone shows `presentation` of what is shown.
bool isShown(const ShownActivity& shown, activity::Presentation presentation) {
    return presentation == activity::Presentation::lockScreen ? shown.showsLockScreen() : shown.showsIsland();
}

// Says on standard error what the phone leaves out at the moment, if anything.
void reportHidden(const ShownActivity& shown, foundation::Date at, bool leftOut) {
    if (!leftOut)
        return;
    std::cerr << "tessary-live-activity: at " << at.iso8601() << " the activity is "
              << lifecycle::stateName(shown.state)
              << (shown.showsLockScreen() ? ": out of the Dynamic Island, only its lock screen is shown\n"
                                          : ": the phone shows nothing of it\n");
}

// Draws the presentations asked for that the phone shows: one picture to -o (or standard output), or
// with `all` the pictures a phone shows (lock screen, expanded, compact and minimal Dynamic Island)
// into the folder -o. What is not shown is not drawn, and standard error says so.
int draw(const RenderOptions& options, const ShownActivity& shown,
         const std::vector<activity::Presentation>& presentations, foundation::Date at) {
    if (presentations.size() > 1 && options.output.empty()) {
        std::cerr << "tessary-live-activity: --format " << options.format
                  << " with every presentation needs -o FOLDER\n";
        return 2;
    }
    const bool leftOut = std::ranges::any_of(presentations, [&](auto p) { return !isShown(shown, p); });
    reportHidden(shown, at, leftOut);
    if (!shown.views)
        return 0;

    const render::EncodeOptions encode{.format = options.format == "png" ? render::ImageFormat::png
                                                                         : render::ImageFormat::svg,
                                       .pngScale = options.scale};
    const auto& api = host::renderModule(render::pluginFileNameFor(encode.format));
    if (presentations.size() == 1) {
        if (!isShown(shown, presentations.front()))
            return 0;
        std::string bytes, error;
        if (!api.renderPresentation(shown.views->view(presentations.front()), presentations.front(), at,
                                    encode, bytes, error))
            throw std::runtime_error(error);
        if (options.output.empty())
            std::cout << bytes;
        else
            writeOutput(options.output, bytes);
        return 0;
    }
    std::filesystem::create_directories(options.output);
    const auto folder = std::filesystem::path(options.output);
    for (const auto& picture :
         drawPhonePictures(api, *shown.views, at, {.encode = encode, .island = shown.showsIsland()}))
        writeOutput(folder / (std::string(picture.name) + "." + options.format), picture.bytes);
    return 0;
}

int render(const RenderOptions& options) {
    std::vector<activity::Presentation> presentations;
    if (options.presentation == "all") {
        presentations.assign(activity::allPresentations.begin(), activity::allPresentations.end());
    } else if (auto presentation = activity::presentationNamed(options.presentation)) {
        presentations.push_back(*presentation);
    } else {
        std::cerr << "tessary-live-activity: unknown presentation \"" << options.presentation << "\"\n";
        return 2;
    }

    const std::string bytes = readInputFile(options.file);
    try {
        const auto input = ActivityInput::read(bytes);
        foundation::Date at = foundation::Date::now();
        if (!options.at.empty()) {
            const auto moment = parseMoment(options.at, input.start());
            if (!moment) {
                std::cerr
                    << "tessary-live-activity: --at: not an ISO 8601 instant, reference-date seconds or "
                       "an offset such as +5m: \""
                    << options.at << "\"\n";
                return 2;
            }
            at = *moment;
        }
        const auto bundle = entry::TessaryLiveActivityBundle().body();
        const ShownActivity shown = input.at(at, options.stale, bundle);

        if (options.format == "svg" || options.format == "png")
            return draw(options, shown, presentations, at);

        std::vector<activity::Presentation> visible;
        std::ranges::copy_if(presentations, std::back_inserter(visible),
                             [&](auto p) { return isShown(shown, p); });
        std::string out;
        if (options.format == "json") {
            foundation::JsonWriter writer(out);
            writer.beginObject()
                .key("activity")
                .beginObject()
                .member("state", lifecycle::stateName(shown.state));
            writer.member("isStale", shown.isStale).key("line");
            if (shown.line)
                writer.value(static_cast<std::uint64_t>(*shown.line));
            else
                writer.null();
            writer.endObject().key("views");
            if (shown.views)
                writeViewsJson(writer, *shown.views, visible, at);
            else
                writer.beginObject().endObject();
            writer.endObject();
            out += '\n';
        } else {
            reportHidden(shown, at, visible.size() < presentations.size());
            for (const auto presentation : visible) {
                out += activity::presentationName(presentation);
                out += ":\n";
                out += ui::viewText(shown.views->view(presentation), at);
                if (!out.ends_with('\n'))
                    out += '\n';
            }
        }
        std::cout << out;
        return 0;
    } catch (const InputError& error) {
        return reportDecodingError(options.file, error, error.line());
    }
}

} // namespace

void addRenderCommand(CLI::App& app, int& exitCode) {
    auto options = std::make_shared<RenderOptions>();
    auto* command = app.add_subcommand("render", "Show one activity's presentations at a moment of its life");
    command
        ->add_option("FILE", options->file,
                     "Activity file, push payload (a start) or timeline (JSON Lines of push payloads), or - "
                     "for standard input")
        ->required();
    command
        ->add_option("--presentation", options->presentation,
                     "lockScreen, expandedLeading, expandedTrailing, expandedBottom, compactLeading, "
                     "compactTrailing, minimal, or all")
        ->capture_default_str();
    command->add_option("--at", options->at,
                        "Moment of the activity's life to show: ISO 8601 instant, reference-date seconds, "
                        "or an offset such as +5m, +1h30m, -10s from an activity file's startedAt or a "
                        "timeline's start (default: now)");
    command->add_flag("--stale", options->stale, "Mark the content shown as stale");
    command
        ->add_option("--format", options->format,
                     "text (indented tree), json (the activity's state and the view trees shown), svg or png "
                     "(pictures of what the phone shows)")
        ->check(CLI::IsMember({"text", "json", "svg", "png"}))
        ->capture_default_str();
    command->add_option("--scale", options->scale, "png: pixels per point, 1, 2 or 3")
        ->check(CLI::IsMember({1, 2, 3}))
        ->capture_default_str();
    command->add_option(
        "-o,--output", options->output,
        "svg/png: the file to write (default: standard output), or with every presentation the "
        "folder for lockScreen, expanded, compact and minimal pictures");
    command->callback([options, &exitCode] { exitCode = render(*options); });
}

} // namespace tessary::host
