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
#include <unistd.h>
#include <vector>

namespace tessary::host::command {
namespace {

namespace fs = std::filesystem;
using ui::escapedForTerminal;

struct RenderOptions {
    std::vector<std::string> files;
    std::string presentation = "all";
    std::string at;
    std::string start; // a start payload or a timeline that a lone update or end is sent to
    std::string type;  // the type of a lone update or end drawn without its activity's start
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
    std::cerr << "tessary-live-activity: " << escapedForTerminal(file);
    if (line)
        std::cerr << ": line " << *line;
    std::cerr << ": " << json << '\n';
    return 1;
}

// Says on standard error which lines of a timeline its life goes without, and when the phone never shows
// the activity at all.
void reportLeftOut(const std::string& file, const input::ActivityInput& input) {
    for (const input::LeftOutLine& line : input.leftOut())
        std::cerr << "tessary-live-activity: " << file << ": line " << line.line
                  << " is drawn without, as the phone never shows it: " << line.why << '\n';
    if (input.leftOutCount() > input.leftOut().size())
        std::cerr << "tessary-live-activity: " << file << ": and "
                  << input.leftOutCount() - input.leftOut().size() << " more lines are drawn without\n";
    if (input.neverShown())
        std::cerr << "tessary-live-activity: " << file
                  << ": the phone never shows this activity: " << *input.neverShown() << '\n';
}

// Reads one input, reporting a failure (status 1) and the lines left out on standard error.
std::optional<input::ActivityInput> readInput(const std::string& file, const input::SentTo& sentTo,
                                              int& status) {
    InputFile opened(file);
    try {
        // What an ignored push carried is never shown: render only counts them.
        auto read = input::ActivityInput::read(opened.reader(), sentTo, false);
        reportLeftOut(file, read);
        return read;
    } catch (const input::InputError& error) {
        status = reportDecodingError(file, error, error.line());
        if (!error.line() && error.codingPath() == std::vector<std::string>{"aps", "event"})
            std::cerr << "tessary-live-activity: " << file
                      << ": a lone update or end is drawn after the activity it is sent to (--start FILE) or "
                         "with its type alone (--type NAME)\n";
        return std::nullopt;
    }
}

// Every name --presentation takes, for a message that lists them.
std::string presentationNames() {
    std::string names = "all";
    for (const auto scene : render::draw::allScenes)
        names += ", " + std::string(render::draw::sceneName(scene));
    return names;
}

// Where -o puts every scene's picture: a folder, made if missing (and said so). A name that ends like a
// picture is refused rather than made into a folder, as is a path that is not a folder: usage errors.
// Throws UnwritableOutput when the folder cannot be made.
std::optional<fs::path> pictureFolder(const std::string& output, std::string_view format) {
    const fs::path folder(output);
    const std::string extension = folder.extension().string();
    if (extension == ".svg" || extension == ".png") {
        std::cerr << "tessary-live-activity: -o " << escapedForTerminal(output)
                  << ": every presentation is drawn into a folder, "
                  << "and this names a picture; give a folder, or --presentation NAME for one picture\n";
        return std::nullopt;
    }
    std::error_code error;
    if (fs::exists(folder, error) && !fs::is_directory(folder, error)) {
        std::cerr << "tessary-live-activity: -o " << escapedForTerminal(output) << ": not a folder\n";
        return std::nullopt;
    }
    if (fs::create_directories(folder, error))
        std::cerr << "tessary-live-activity: made the folder " << escapedForTerminal(output) << " for the "
                  << format << " pictures\n";
    if (error)
        throw UnwritableOutput(folder, error.message());
    return folder;
}

// Puts the pictures into the folder, all of them or none: each is made ready beside its file before any
// takes its place, so that a write that fails leaves the folder as it was. Then removes the pictures in
// this format that an earlier run drew of a scene the phone no longer shows (regular files named
// SCENE.FORMAT only; pictures in the other format, links and every other file are left), and says what
// the folder holds.
void writePictureFolder(const fs::path& folder, std::string_view format,
                        std::vector<drawing::PhonePicture> pictures) {
    std::vector<std::string> every;
    for (const auto scene : render::draw::allScenes)
        every.push_back(std::string(render::draw::sceneName(scene)) + "." + std::string(format));
    removeLeftovers(folder, every);
    std::vector<StagedFile> staged;
    std::vector<std::string> written;
    for (auto& picture : pictures) {
        written.push_back(std::string(picture.name) + "." + std::string(format));
        staged.emplace_back(folder / written.back(), std::move(picture.bytes));
    }
    for (auto& file : staged)
        file.commit();
    std::vector<std::string> removed;
    for (const std::string& name : every) {
        std::error_code error;
        if (std::ranges::find(written, name) == written.end()
            && fs::symlink_status(folder / name, error).type() == fs::file_type::regular
            && fs::remove(folder / name, error))
            removed.push_back(name);
    }
    const auto list = [](const std::vector<std::string>& names) {
        std::string text;
        for (const auto& name : names)
            text += (text.empty() ? "" : ", ") + name;
        return text;
    };
    std::cerr << "tessary-live-activity: " << escapedForTerminal(folder.string());
    if (written.empty())
        std::cerr << " holds no " << format << " pictures: the phone shows nothing of the activity";
    else
        std::cerr << " holds the " << format << " pictures of what the phone shows: " << list(written);
    if (!removed.empty())
        std::cerr << "; removed " << list(removed) << ", which it no longer shows";
    std::cerr << '\n';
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
    std::cerr << "tessary-live-activity: " << (named ? escapedForTerminal(file) + ": " : std::string())
              << "at " << at.iso8601() << " the activity is " << lifecycle::stateName(shown.state)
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

// Draws the picture asked for to -o (or standard output), or with `all` the picture of every scene the
// phone shows into the folder -o. What the phone does not show is not drawn, and standard error says so,
// as it says what the platform would not show as the views ask.
int draw(const RenderOptions& options, const std::vector<Drawn>& inputs,
         std::optional<render::draw::Scene> scene, foundation::Date at) {
    if (!scene && options.output.empty()) {
        std::cerr << "tessary-live-activity: --format " << options.format
                  << " with every presentation needs -o FOLDER\n";
        return 2;
    }
    std::optional<fs::path> folder;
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
        for (const auto one : render::draw::allScenes)
            if (!(showsLockScreen(one) ? lockScreens : islands).empty())
                scenes.push_back(one);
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
            writeWholeFile(options.output, std::move(pictures.front().bytes));
        return 0;
    }
    writePictureFolder(*folder, options.format, std::move(pictures));
    return 0;
}

int render(const RenderOptions& options) {
    const bool picture = options.format == "svg" || options.format == "png";
    std::optional<render::draw::Scene> scene;
    if (options.presentation != "all") {
        scene = render::draw::sceneNamed(options.presentation);
        if (!scene) {
            std::cerr << "tessary-live-activity: unknown presentation \""
                      << escapedForTerminal(options.presentation) << "\"; the presentations are "
                      << presentationNames() << '\n';
            return 2;
        }
    }
    if (options.format == "png" && scene && options.output.empty() && ::isatty(STDOUT_FILENO)) {
        std::cerr << "tessary-live-activity: --format png is binary and standard output is a terminal: give "
                     "-o FILE, or send it to a file or a pipe\n";
        return 2;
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
            std::cerr << "tessary-live-activity: --presentation " << escapedForTerminal(options.presentation)
                      << " is a picture: use --format svg or png\n";
            return 2;
        }
    }

    int status = 0;
    std::optional<input::ActivityInput> sentToActivity;
    if (!options.start.empty()) {
        sentToActivity = readInput(options.start, {}, status);
        if (!sentToActivity)
            return status;
        if (sentToActivity->kind() == input::InputKind::activityFile) {
            std::cerr
                << "tessary-live-activity: --start " << options.start
                << ": an activity file carries no pushes to follow; give a start payload or a timeline\n";
            return 2;
        }
    }
    const input::SentTo sentTo{.activity = sentToActivity ? &*sentToActivity : nullptr,
                               .type =
                                   options.type.empty() ? nullptr : input::activityTypeNamed(options.type)};
    std::vector<input::ActivityInput> inputs;
    for (const std::string& file : options.files) {
        auto read = readInput(file, sentTo, status);
        if (!read)
            return status;
        inputs.push_back(std::move(*read));
    }
    const foundation::Date start = inputs.front().start();
    foundation::Date at = foundation::Date::now();
    if (!options.at.empty()) {
        const LifeMoments moments = momentsOf(inputs.front());
        const auto moment = parseMoment(options.at, moments);
        if (!moment) {
            std::cerr << "tessary-live-activity: --at \"" << escapedForTerminal(options.at)
                      << "\": " << momentProblem(options.at, moments) << '\n';
            return 2;
        }
        at = *moment;
    } else if (::isatty(STDERR_FILENO)) {
        std::cerr << "tessary-live-activity: drawn now, at " << at.iso8601() << ", "
                  << offsetText(at.timeIntervalSinceReferenceDate() - start.timeIntervalSinceReferenceDate())
                  << " from the activity's start (" << start.iso8601()
                  << "); --at names another moment, e.g. --at +5m\n";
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
        writeWholeFile(options.output, std::move(out));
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
                         + ". all is every presentation (text, json) or the picture of every scene (svg, "
                           "png); expanded and compact are the whole island; island is what the Dynamic "
                           "Island shows of the activities (one: compact, several: two minimal); watch, "
                           "carPlay and standBy are those devices' pictures (svg and png only)")
        ->capture_default_str();
    command->add_option("--at", options->at,
                        "Moment of the activity's life to show: ISO 8601 instant, reference-date seconds, "
                        "an offset such as +5m, +1h30m, -10s from the (first) activity file's startedAt "
                        "or timeline's start, or one from its end, dismissal or first stale content such as "
                        "end+5h, dismissal-1m, stale+1m (an activity file has a stale date, no end) "
                        "(default: now, said on standard error when it is a terminal)");
    std::vector<std::string> typeNames;
    for (const input::ActivityType* type : input::activityTypes())
        typeNames.emplace_back(type->typeName);
    CLI::Option* start =
        command->add_option("--start", options->start,
                            "A start payload or a timeline: the activity a lone update or end FILE is sent "
                            "to, drawn as the phone shows it once that payload follows its last line");
    command
        ->add_option("--type", options->type,
                     "Activity type of a lone update or end FILE drawn without its activity: as if the "
                     "activity had started a millisecond before it, with the payload's content and empty "
                     "attributes")
        ->check(CLI::IsMember(typeNames))
        ->excludes(start);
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
        "The file to write (default: standard output; png refuses a terminal), replaced whole; for svg and "
        "png with every presentation, the folder for SCENE.svg or SCENE.png of every scene the phone "
        "shows, made if missing");
    addDisplayOptions(*command, options->display);
    command->footer(
        "A picture taller than the platform allows is laid out again in its most height, with a warning on "
        "standard error naming the presentation, the device and the height asked; each text the picture "
        "cuts, shrinks to its least and still cuts, or clips, and each symbol or image it clips, gets a "
        "warning naming it, the presentation and the settings (docs/presentation-sizes.md).\n"
        "A timeline is drawn without the lines the phone never shows: a line that does not decode, a payload "
        "over 4096 bytes (the push service refuses it); a start the phone drops (without alert, or stale as "
        "it arrives) leaves nothing drawn. Standard error names each such line (the first 10, then a "
        "count).\n"
        "A lone update or end is drawn after --start FILE (a line after the file's last, as the phone would "
        "show it once it arrived) or with --type NAME alone.\n"
        "-o FILE replaces a regular file whole (through a symbolic link, which stays), keeping its mode, or "
        "writes into a device or FIFO as it is; a write that fails leaves the file as it was. -o FOLDER "
        "gets every picture or none, and afterwards holds, in the format drawn, the pictures of what the "
        "phone shows: those of scenes it no longer shows, left by an earlier run, are removed (only "
        "SCENE.svg or SCENE.png; every other file stays), and standard error says what it holds.\n"
        "Exit status: 0 success, 1 an activity that does not decode or a file that cannot be read or "
        "written, 2 a usage error.");
    command->callback([options, &exitCode] { exitCode = render(*options); });
}

} // namespace tessary::host::command
