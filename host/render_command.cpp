#include "host/render_command.h"

#include "entry/tessary_live_activity_bundle.h"
#include "host/activity_views.h"
#include "host/error_json.h"
#include "host/input_file.h"
#include "host/moment.h"
#include "host/phone_pictures.h"
#include "host/render_module.h"
#include "platform/foundation/json_document.h"
#include "platform/foundation/json_writer.h"
#include "platform/ui/view_text.h"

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

// Decoding failures report on standard error as one line and give exit status 1.
int reportDecodingError(const std::string& file, const foundation::DecodingError& error) {
    std::string json;
    foundation::JsonWriter writer(json);
    writeJson(writer, error);
    std::cerr << "tessary-live-activity: " << file << ": " << json << '\n';
    return 1;
}

void writeOutput(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    if (!file.flush())
        throw std::runtime_error("cannot write " + path.string());
}

// Draws the presentations asked for: one picture to -o (or standard output), or with `all` the four
// pictures a phone shows (lock screen, expanded, compact and minimal Dynamic Island) into the folder -o.
int draw(const RenderOptions& options, const activity::ActivityViews& views,
         const std::vector<activity::Presentation>& presentations, foundation::Date at) {
    const render::EncodeOptions encode{.format = options.format == "png" ? render::ImageFormat::png
                                                                         : render::ImageFormat::svg,
                                       .pngScale = options.scale};
    const auto& api = host::renderModule(render::pluginFileNameFor(encode.format));
    std::string bytes, error;
    if (presentations.size() == 1) {
        if (!api.renderPresentation(views.view(presentations.front()), presentations.front(), at, encode,
                                    bytes, error))
            throw std::runtime_error(error);
        if (options.output.empty())
            std::cout << bytes;
        else
            writeOutput(options.output, bytes);
        return 0;
    }
    if (options.output.empty()) {
        std::cerr << "tessary-live-activity: --format " << options.format
                  << " with every presentation needs -o FOLDER\n";
        return 2;
    }
    std::filesystem::create_directories(options.output);
    const auto folder = std::filesystem::path(options.output);
    for (const auto& picture : drawPhonePictures(api, views, at, {.encode = encode}))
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
        const auto document = foundation::JsonDocument::parse(bytes);
        const auto activity = ActivityFile::read(document.root());
        const auto bundle = entry::TessaryLiveActivityBundle().body();
        const auto views = decodeActivityViews(bundle, activity, options.stale);

        foundation::Date at = foundation::Date::now();
        if (!options.at.empty()) {
            const auto moment = parseMoment(options.at, activity.startedAt());
            if (!moment) {
                std::cerr
                    << "tessary-live-activity: --at: not an ISO 8601 instant, reference-date seconds or "
                       "an offset such as +5m: \""
                    << options.at << "\"\n";
                return 2;
            }
            at = *moment;
        }

        if (options.format == "svg" || options.format == "png")
            return draw(options, views, presentations, at);

        std::string out;
        if (options.format == "json") {
            foundation::JsonWriter writer(out);
            writer.beginObject().key("views");
            writeViewsJson(writer, views, presentations, at);
            writer.endObject();
            out += '\n';
        } else {
            for (const auto presentation : presentations) {
                out += activity::presentationName(presentation);
                out += ":\n";
                out += ui::viewText(views.view(presentation), at);
                if (!out.ends_with('\n'))
                    out += '\n';
            }
        }
        std::cout << out;
        return 0;
    } catch (const foundation::DecodingError& error) {
        return reportDecodingError(options.file, error);
    }
}

} // namespace

void addRenderCommand(CLI::App& app, int& exitCode) {
    auto options = std::make_shared<RenderOptions>();
    auto* command = app.add_subcommand("render", "Show one activity's presentations at a moment of its life");
    command->add_option("FILE", options->file, "Activity file (JSON), or - for standard input")->required();
    command
        ->add_option("--presentation", options->presentation,
                     "lockScreen, expandedLeading, expandedTrailing, expandedBottom, compactLeading, "
                     "compactTrailing, minimal, or all")
        ->capture_default_str();
    command->add_option("--at", options->at,
                        "Moment at which timer texts are shown: ISO 8601 instant, reference-date seconds, "
                        "or an offset from the content state's startedAt such as +5m, +1h30m, -10s "
                        "(default: now)");
    command->add_flag("--stale", options->stale, "Mark the activity's content as stale");
    command
        ->add_option(
            "--format", options->format,
            "text (indented tree), json (view trees), svg or png (pictures, drawn as a phone shows them)")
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
