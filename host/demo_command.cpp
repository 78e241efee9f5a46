#include "host/demo_command.h"

#include "entry/tessary_live_activity_bundle.h"
#include "host/activity_input.h"
#include "host/error_json.h"
#include "host/gallery_page.h"
#include "host/input_file.h"
#include "host/life_gallery.h"
#include "host/moment.h"
#include "host/phone_pictures.h"
#include "host/render_module.h"
#include "platform/foundation/json_document.h"
#include "platform/foundation/json_writer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <unistd.h>

namespace tessary::host {
namespace {

namespace fs = std::filesystem;

struct DemoOptions {
    std::string output = "out/gallery";
    std::string at = "+5m30s";
    std::vector<std::string> examples;
};

// examples/*.json, then examples/timelines/*.jsonl, each sorted.
std::vector<std::string> defaultExamples() {
    std::vector<std::string> files;
    for (const auto& [folder, extension] :
         {std::pair{"examples", ".json"}, {"examples/timelines", ".jsonl"}}) {
        std::vector<std::string> found;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error))
            if (entry.is_regular_file() && entry.path().extension() == extension)
                found.push_back(entry.path().string());
        std::ranges::sort(found);
        files.insert(files.end(), found.begin(), found.end());
    }
    return files;
}

std::string describe(const foundation::DecodingError& error) {
    std::string json;
    foundation::JsonWriter writer(json);
    writeJson(writer, error);
    return "does not decode: " + json;
}

// One example's section; a file that cannot be read, decoded or drawn gets an error box instead. A
// start payload or a timeline gets the pictures of every segment of its life, for the page's scrubber.
GallerySection section(const render::PluginApi& api, const activity::TupleWidget& bundle,
                       const std::string& file, const std::string& at, render::FontUsage& usage) {
    GallerySection section{.name = fs::path(file).filename().string()};
    try {
        const auto input = ActivityInput::read(readInputFile(file));
        const auto moment = parseMoment(at, input.start()).value_or(input.start());
        section.renderedAt = moment.timeIntervalSinceReferenceDate();
        // The pictures name the faces they use, which the page embeds once for all its pictures. A section
        // that fails halfway may leave a few characters in `usage`: they only make the subsets a little
        // larger.
        const render::EncodeOptions svg{
            .format = render::ImageFormat::svg, .embedFaces = false, .usage = &usage};
        if (input.life()) {
            auto life = lifeGallery(api, input, bundle, svg);
            section.label = std::move(life.label);
            section.pictures = std::move(life.pictures);
            section.data.push_back(std::move(life.data));
        } else {
            section.label = input.decisionLabel(moment);
            const auto shown = input.at(moment, false, bundle);
            for (auto& picture : drawPhonePictures(api, *shown.views, moment, {.encode = svg}))
                section.pictures.push_back({std::string(picture.caption), std::move(picture.bytes)});
        }
    } catch (const InputError& error) {
        section.error = describe(error);
        if (error.line())
            section.error = "line " + std::to_string(*error.line()) + " " + section.error;
    } catch (const std::exception& error) {
        section.error = error.what();
    }
    if (!section.error.empty())
        section.label.clear();
    return section;
}

// Writes the page beside its place and moves it there whole, so that a reader never finds half a page
// and a failed write leaves the previous page as it was.
void writeFile(const fs::path& path, const std::string& bytes) {
    fs::path partial = path;
    partial += ".partial-" + std::to_string(::getpid());
    {
        std::ofstream file(partial, std::ios::binary);
        file << bytes;
        if (!file.flush()) {
            std::error_code ignored;
            fs::remove(partial, ignored);
            throw std::runtime_error("cannot write " + path.string());
        }
    }
    std::error_code error;
    fs::rename(partial, path, error);
    if (error) {
        fs::remove(partial, error);
        throw std::runtime_error("cannot write " + path.string());
    }
}

// The line at the top of the page: the moment every example is drawn at, or how each one's is found.
std::string momentLine(const std::string& at) {
    const auto fromZero = parseMoment(at, foundation::Date(0));
    const auto fromDay = parseMoment(at, foundation::Date(86400));
    if (fromZero && fromDay && *fromZero != *fromDay)
        return "Drawn at each example's start " + at + " (--at " + at + ")";
    return "Drawn at " + (fromZero ? fromZero->iso8601() : at) + " (--at " + at + ")";
}

int demo(const DemoOptions& options) {
    if (!parseMoment(options.at, foundation::Date(0))) {
        std::cerr << "tessary-live-activity: --at: not an ISO 8601 instant, reference-date seconds or an "
                     "offset such as +5m: \""
                  << options.at << "\"\n";
        return 2;
    }
    const auto examples = options.examples.empty() ? defaultExamples() : options.examples;
    if (examples.empty()) {
        std::cerr << "tessary-live-activity: no examples given and none in examples/*.json\n";
        return 2;
    }
    const auto& api = renderModule();
    const auto bundle = entry::TessaryLiveActivityBundle().body();

    std::vector<GallerySection> sections;
    render::FontUsage usage;
    int exitCode = 0;
    for (const auto& file : examples) {
        sections.push_back(section(api, bundle, file, options.at, usage));
        if (!sections.back().error.empty()) {
            std::cerr << "tessary-live-activity: " << file << ": " << sections.back().error << '\n';
            exitCode = 1;
        }
    }

    // Without its faces the page still draws every picture, in the fonts the reader's computer has.
    std::string faces, error;
    if (!api.fontFaceRules(usage, faces, error)) {
        std::cerr << "tessary-live-activity: the page names its fonts without carrying them: " << error
                  << '\n';
        faces.clear();
        exitCode = 1;
    }

    fs::create_directories(options.output);
    const auto page = fs::path(options.output) / "index.html";
    writeFile(page, galleryPage({.moment = momentLine(options.at),
                                 .style = std::move(faces),
                                 .sections = std::move(sections)}));
    std::cout << page.string() << '\n';
    return exitCode;
}

} // namespace

void addDemoCommand(CLI::App& app, int& exitCode) {
    auto options = std::make_shared<DemoOptions>();
    auto* command = app.add_subcommand(
        "demo", "Draw every example in every presentation on one HTML page whose timer texts keep ticking");
    command->add_option("EXAMPLES", options->examples,
                        "Activity files, start payloads or timelines (default: examples/*.json, then "
                        "examples/timelines/*.jsonl, each sorted)");
    command->add_option("-o,--output", options->output, "Folder for index.html")->capture_default_str();
    command
        ->add_option(
            "--at", options->at,
            "Moment each example is drawn at: ISO 8601 instant, reference-date seconds, or an offset "
            "from its content state's startedAt (a timeline's start) such as +5m, +1h30m, -10s")
        ->capture_default_str();
    command->callback([options, &exitCode] { exitCode = demo(*options); });
}

} // namespace tessary::host
