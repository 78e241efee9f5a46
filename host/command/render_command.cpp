#include "host/command/render_command.h"

#include "entry/tessary_live_activity_bundle.h"
#include "host/command/display_options.h"
#include "host/command/input_file.h"
#include "host/command/moment.h"
#include "host/command/output_file.h"
#include "host/drawing/phone_pictures.h"
#include "host/drawing/render_module.h"
#include "host/input/activity_input.h"
#include "host/input/activity_views.h"
#include "host/input/error_json.h"
#include "platform/foundation/json_document.h"
#include "platform/foundation/json_writer.h"
#include "platform/ui/value_text.h"
#include "platform/ui/view_text.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace tessary::host::command {
namespace {

struct RenderOptions {
    std::vector<std::string> files;
    std::string presentation = "all";
    std::string at;
    bool stale = false;
    std::string format = "text";
    std::string output;
    int scale = 3;
    DisplayOptions display;
};

// Decoding failures report on standard error as one line, with a timeline's line number, and give
// exit status 1.
int reportDecodingError(const std::string& file, const foundation::DecodingError& error,
                        std::optional<std::size_t> line) {
    std::string json;
    foundation::JsonWriter writer(json);
    input::writeJson(writer, error);
    std::cerr << "tessary-live-activity: " << file;
    if (line)
        std::cerr << ": line " << *line;
    std::cerr << ": " << json << '\n';
    return 1;
}

// Every name --presentation takes, for a message that lists them.
std::string presentationNames() {
    std::string names = "all";
    for (const auto scene : render::draw::allScenes)
        names += ", " + std::string(render::draw::sceneName(scene));
    return names;
}

// Where -o puts every presentation's picture: a folder, made if missing (and said so). A name that ends
// like a picture is refused rather than made into a folder, as is a path that is not a folder.
std::optional<std::filesystem::path> pictureFolder(const std::string& output, std::string_view format) {
    const std::filesystem::path folder(output);
    const std::string extension = folder.extension().string();
    if (extension == ".svg" || extension == ".png") {
        std::cerr << "tessary-live-activity: -o " << output << ": every presentation is drawn into a folder, "
                  << "and this names a picture; give a folder, or --presentation NAME for one picture\n";
        return std::nullopt;
    }
    std::error_code error;
    if (std::filesystem::exists(folder, error) && !std::filesystem::is_directory(folder, error)) {
        std::cerr << "tessary-live-activity: -o " << output << ": not a folder\n";
        return std::nullopt;
    }
    if (std::filesystem::create_directories(folder, error))
        std::cerr << "tessary-live-activity: made the folder " << output << " for the " << format
                  << " pictures\n";
    if (error) {
        std::cerr << "tessary-live-activity: -o " << output << ": " << error.message() << '\n';
        return std::nullopt;
    }
    return folder;
}

// Whether the phone shows `presentation` of what is shown.
bool isShown(const input::ShownActivity& shown, activity::Presentation presentation) {
    return presentation == activity::Presentation::lockScreen ? shown.showsLockScreen() : shown.showsIsland();
}

// Whether a scene shows the lock screen's presentation (else the island's or pieces of it).
bool showsLockScreen(render::draw::Scene scene) {
    return scene == render::draw::Scene::lockScreen || scene == render::draw::Scene::standBy;
}

// Says on standard error what the phone leaves out at the moment, if anything.
void reportHidden(const std::string& file, const input::ShownActivity& shown, foundation::Date at,
                  bool leftOut, bool named) {
    if (!leftOut)
        return;
    std::cerr << "tessary-live-activity: " << (named ? file + ": " : std::string()) << "at " << at.iso8601()
              << " the activity is " << lifecycle::stateName(shown.state)
              << (shown.showsLockScreen() ? ": out of the Dynamic Island, only its lock screen is shown\n"
                                          : ": the phone shows nothing of it\n");
}

// One input as drawn: what the phone shows of it at the moment, and what orders it among several.
struct Drawn {
    std::string file;
    input::ShownActivity shown;
    std::optional<double> relevanceScore;
    foundation::Date startedAt;
};

// Draws the picture asked for to -o (or standard output), or with `all` the pictures a phone shows (lock
// screen, expanded, compact and minimal Dynamic Island, and with several activities the island) into the
// folder -o. What the phone does not show is not drawn, and standard error says so, as it says what the
// platform would not show as the views ask.
int draw(const RenderOptions& options, const std::vector<Drawn>& inputs,
         std::optional<render::draw::Scene> scene, foundation::Date at) {
    if (!scene && options.output.empty()) {
        std::cerr << "tessary-live-activity: --format " << options.format
                  << " with every presentation needs -o FOLDER\n";
        return 2;
    }
    std::optional<std::filesystem::path> folder;
    if (!scene && !(folder = pictureFolder(options.output, options.format)))
        return 2;
    std::vector<render::draw::ShownActivity> lockScreens, islands;
    for (const Drawn& input : inputs) {
        const bool leftOut =
            scene ? !(showsLockScreen(*scene) ? input.shown.showsLockScreen() : input.shown.showsIsland())
                  : !input.shown.showsIsland();
        reportHidden(input.file, input.shown, at, leftOut, inputs.size() > 1);
        if (!input.shown.views)
            continue;
        const render::draw::ShownActivity activity =
            drawing::shownActivity(*input.shown.views, input.startedAt, input.relevanceScore);
        lockScreens.push_back(activity);
        if (input.shown.showsIsland())
            islands.push_back(activity);
    }

    std::vector<render::draw::Scene> scenes;
    if (scene) {
        if ((showsLockScreen(*scene) ? lockScreens : islands).empty())
            return 0;
        scenes.push_back(*scene);
    } else {
        if (!lockScreens.empty())
            scenes.push_back(render::draw::Scene::lockScreen);
        if (!islands.empty())
            scenes.insert(scenes.end(), {render::draw::Scene::expanded, render::draw::Scene::compact,
                                         render::draw::Scene::minimal});
        if (islands.size() > 1)
            scenes.push_back(render::draw::Scene::island);
    }

    const render::plugin::EncodeOptions encode{.format = options.format == "png"
                                                             ? render::plugin::ImageFormat::png
                                                             : render::plugin::ImageFormat::svg,
                                               .pngScale = options.scale,
                                               .environment = options.display.environment()};
    const auto& api = host::drawing::renderModule(render::plugin::pluginFileNameFor(encode.format));
    std::vector<drawing::PhonePicture> pictures;
    std::vector<std::string> warnings;
    for (const auto one : scenes) {
        const render::draw::Scene only[] = {one};
        drawing::PhonePictures drawn = drawing::drawPhonePictures(
            api, showsLockScreen(one) ? lockScreens : islands, at, {.encode = encode, .scenes = only});
        pictures.push_back(std::move(drawn.pictures.front()));
        for (auto& warning : drawn.warnings)
            if (std::ranges::find(warnings, warning) == warnings.end())
                warnings.push_back(std::move(warning));
    }
    // A warning quotes the views' texts: whatever a terminal would act on is escaped.
    for (const auto& warning : warnings)
        std::cerr << "tessary-live-activity: warning: " << ui::escapedForTerminal(warning) << '\n';
    if (scene) {
        if (options.output.empty())
            std::cout << pictures.front().bytes;
        else
            writeWholeFile(options.output, pictures.front().bytes);
        return 0;
    }
    for (const auto& picture : pictures)
        writeWholeFile(*folder / (std::string(picture.name) + "." + options.format), picture.bytes);
    return 0;
}

int render(const RenderOptions& options) {
    const bool picture = options.format == "svg" || options.format == "png";
    std::optional<render::draw::Scene> scene;
    if (options.presentation != "all") {
        scene = render::draw::sceneNamed(options.presentation);
        if (!scene) {
            std::cerr << "tessary-live-activity: unknown presentation \"" << options.presentation
                      << "\"; the presentations are " << presentationNames() << '\n';
            return 2;
        }
    }
    std::vector<activity::Presentation> presentations;
    if (!picture) {
        if (options.files.size() > 1) {
            std::cerr << "tessary-live-activity: --format " << options.format
                      << " shows one activity; several are drawn with --format svg or png\n";
            return 2;
        }
        if (!scene) {
            presentations.assign(activity::allPresentations.begin(), activity::allPresentations.end());
        } else if (const auto presentation = activity::presentationNamed(options.presentation)) {
            presentations.push_back(*presentation);
        } else {
            std::cerr << "tessary-live-activity: --presentation " << options.presentation
                      << " is a picture: use --format svg or png\n";
            return 2;
        }
    }

    std::vector<input::ActivityInput> inputs;
    for (const std::string& file : options.files) {
        const std::string bytes = readInputFile(file);
        try {
            inputs.push_back(input::ActivityInput::read(bytes));
        } catch (const input::InputError& error) {
            return reportDecodingError(file, error, error.line());
        }
    }
    foundation::Date at = foundation::Date::now();
    if (!options.at.empty()) {
        const auto moment = parseMoment(options.at, inputs.front().start());
        if (!moment) {
            std::cerr << "tessary-live-activity: --at \"" << options.at
                      << "\": " << momentProblem(options.at, inputs.front().start()) << '\n';
            return 2;
        }
        at = *moment;
    }
    const auto bundle = entry::TessaryLiveActivityBundle().body();
    std::vector<Drawn> drawn;
    for (std::size_t i = 0; i < inputs.size(); ++i)
        drawn.push_back({options.files[i], inputs[i].at(at, options.stale, bundle),
                         inputs[i].relevanceScore(), inputs[i].start()});

    if (picture)
        return draw(options, drawn, scene, at);

    const input::ShownActivity& shown = drawn.front().shown;
    std::vector<activity::Presentation> visible;
    std::ranges::copy_if(presentations, std::back_inserter(visible),
                         [&](auto p) { return isShown(shown, p); });
    std::string out;
    if (options.format == "json") {
        foundation::JsonWriter writer(out);
        writer.beginObject().key("activity").beginObject().member("state", lifecycle::stateName(shown.state));
        writer.member("isStale", shown.isStale).key("line");
        if (shown.line)
            writer.value(static_cast<std::uint64_t>(*shown.line));
        else
            writer.null();
        writer.endObject().key("views");
        if (shown.views)
            input::writeViewsJson(writer, *shown.views, visible, at);
        else
            writer.beginObject().endObject();
        writer.endObject();
        out += '\n';
    } else {
        reportHidden(drawn.front().file, shown, at, visible.size() < presentations.size(), false);
        for (const auto presentation : visible) {
            out += activity::presentationName(presentation);
            out += ":\n";
            out += ui::viewText(shown.views->view(presentation), at);
            if (!out.ends_with('\n'))
                out += '\n';
        }
    }
    if (options.output.empty())
        std::cout << out;
    else
        writeWholeFile(options.output, out);
    return 0;
}

} // namespace

void addRenderCommand(CLI::App& app, int& exitCode) {
    auto options = std::make_shared<RenderOptions>();
    auto* command = app.add_subcommand(
        "render", "Show one or more activities' presentations at a moment of their life, on a phone and the "
                  "devices it shows them on");
    command
        ->add_option("FILE", options->files,
                     "Activity file, push payload (a start) or timeline (JSON Lines of push payloads), or - "
                     "for standard input; several are drawn together as the platform shows them (svg and "
                     "png only)")
        ->required();
    command
        ->add_option("--presentation", options->presentation,
                     "One of: " + presentationNames()
                         + ". expanded and compact are the whole island; island is what the Dynamic Island "
                           "shows of the activities (one: compact, several: two minimal); watch, carPlay "
                           "and standBy are those devices' pictures (svg and png only)")
        ->capture_default_str();
    command->add_option("--at", options->at,
                        "Moment of the activity's life to show: ISO 8601 instant, reference-date seconds, "
                        "or an offset such as +5m, +1h30m, -10s from the (first) activity file's startedAt "
                        "or timeline's start (default: now)");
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
        "The file to write (default: standard output); for svg and png with every presentation, the folder "
        "for the lockScreen, expanded, compact and minimal pictures (and island, for several activities), "
        "made if missing");
    addDisplayOptions(*command, options->display);
    command->footer(
        "A picture taller than the platform allows is laid out again in its most height, with a "
        "warning on standard error naming the presentation, the device and the height asked; each "
        "text the picture cuts, shrinks to its least and still cuts, or clips, and each symbol or "
        "image it clips, gets a warning naming it, the presentation and the settings "
        "(docs/presentation-sizes.md).");
    command->callback([options, &exitCode] { exitCode = render(*options); });
}

} // namespace tessary::host::command
