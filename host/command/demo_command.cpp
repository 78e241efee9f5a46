#include "host/command/demo_command.h"

#include "entry/tessary_live_activity_bundle.h"
#include "host/command/display_options.h"
#include "host/command/example_moments.h"
#include "host/command/input_file.h"
#include "host/command/moment.h"
#include "host/command/output_file.h"
#include "host/command/reported_file_name.h"
#include "host/drawing/install_layout.h"
#include "host/drawing/phone_pictures.h"
#include "host/drawing/render_module.h"
#include "host/input/activity_input.h"
#include "host/input/error_json.h"
#include "host/page/gallery_page.h"
#include "host/page/life_gallery.h"
#include "platform/foundation/json_document.h"
#include "platform/foundation/json_writer.h"
#include "platform/ui/value_text.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>

namespace tessary::host::command {
namespace {

namespace fs = std::filesystem;

struct DemoOptions {
    std::string output = "out/gallery";
    std::string at = std::string(defaultExampleMoment);
    bool atGiven = false; // else each example is drawn at its own moment (exampleMoment)
    std::vector<std::string> examples;
    DisplayOptions display;
};

// examples/timelines/*.jsonl, then examples/*.json, each sorted (the timelines first, near the top of the
// page): from examples/ in the current folder, else from the examples installed with the documentation.
std::vector<std::string> defaultExamples() {
    for (const auto& directory : drawing::exampleDirectories()) {
        std::vector<std::string> files;
        for (const auto& [folder, extension] :
             {std::pair{directory / "timelines", ".jsonl"}, {directory, ".json"}}) {
            std::vector<std::string> found;
            std::error_code error;
            for (const auto& entry : fs::directory_iterator(folder, error))
                if (entry.is_regular_file() && entry.path().extension() == extension)
                    found.push_back(entry.path().string());
            std::ranges::sort(found);
            files.insert(files.end(), found.begin(), found.end());
        }
        if (!files.empty())
            return files;
    }
    return {};
}

std::string describe(const foundation::DecodingError& error) {
    std::string json;
    foundation::JsonWriter writer(json);
    input::writeJson(writer, error);
    return "does not decode: " + json;
}

// One picture of a section: the scene of the activities, with the caption under it.
struct PictureSource {
    std::vector<render::draw::ShownActivity> activities;
    render::draw::Scene scene;
    std::string caption; // empty: the scene's own caption
};

// How a section's pictures are drawn in one way of writing them (display environment, faces), adding
// what the platform would not show as asked to the warnings.
using SectionDrawing = std::function<std::vector<page::GalleryPicture>(const render::plugin::EncodeOptions&,
                                                                       std::vector<std::string>&)>;

// A section as the gallery draws it in every display environment: its heading, label and data, and how
// its pictures are drawn. A section that could not be read has an error and nothing to draw.
struct SectionSource {
    page::GallerySection section;
    SectionDrawing draw;
};

// An activity file decoded, for the rows that show it.
struct Example {
    std::string name;
    std::string type; // the attributes type
    render::draw::ShownActivity activity;
    foundation::Date moment;
};

// Every picture of `pictures`: each one's scene of its activities at `moment`.
std::vector<page::GalleryPicture> drawPictures(const render::plugin::PluginApi& api,
                                               const std::vector<PictureSource>& pictures,
                                               foundation::Date moment,
                                               const render::plugin::EncodeOptions& encode,
                                               std::vector<std::string>& warnings) {
    std::vector<page::GalleryPicture> drawn;
    for (const auto& picture : pictures) {
        const render::draw::Scene scenes[] = {picture.scene};
        drawing::PhonePictures one =
            drawing::drawPhonePictures(api, picture.activities, moment, {.encode = encode, .scenes = scenes});
        drawn.push_back(
            {picture.caption.empty() ? std::string(drawing::sceneCaption(picture.scene)) : picture.caption,
             std::move(one.pictures.front().bytes),
             {}});
        for (auto& warning : one.warnings)
            if (std::ranges::find(warnings, warning) == warnings.end())
                warnings.push_back(std::move(warning));
    }
    return drawn;
}

SectionDrawing drawing(const render::plugin::PluginApi& api, std::vector<PictureSource> pictures,
                       foundation::Date moment) {
    return [&api, pictures = std::move(pictures), moment](const render::plugin::EncodeOptions& encode,
                                                          std::vector<std::string>& warnings) {
        return drawPictures(api, pictures, moment, encode, warnings);
    };
}

// One example's section; a file that cannot be read or decoded gets an error box instead. A start payload
// or a timeline gets the pictures of every segment of its life, for the page's scrubber.
SectionSource exampleSection(const render::plugin::PluginApi& api, const activity::TupleWidget& bundle,
                             const std::string& file, const std::string& at, std::vector<Example>& decoded) {
    SectionSource source{.section = {.name = reportedFileName(fs::path(file).filename().string())},
                         .draw = {}};
    try {
        const auto input =
            std::make_shared<const input::ActivityInput>(input::ActivityInput::read(readInputFile(file)));
        if (input->neverShown())
            throw std::runtime_error("the phone never shows this activity: " + *input->neverShown());
        const LifeMoments moments = momentsOf(*input);
        const auto parsed = parseMoment(at, moments);
        if (!parsed)
            throw std::runtime_error("--at " + at + ": " + momentProblem(at, moments));
        const foundation::Date moment = *parsed;
        source.section.renderedAt = moment.timeIntervalSinceReferenceDate();
        if (input->life()) {
            source.section.label = page::lifeLabel(*input);
            auto looks = std::make_shared<const page::LifeLooks>(page::lifeLooks(*input));
            source.section.data.push_back({"life", page::lifeJson(*input, *looks)});
            source.draw = [&api, &bundle, input, looks](const render::plugin::EncodeOptions& encode,
                                                        std::vector<std::string>&) {
                return page::lifePictures(api, *input, *looks, bundle, encode);
            };
        } else {
            source.section.label = input->decisionLabel(moment);
            const auto shown = input->at(moment, false, bundle);
            const render::draw::ShownActivity activity =
                drawing::shownActivity(*shown.views, input->start(), input->relevanceScore());
            std::vector<PictureSource> pictures;
            for (const auto scene : drawing::phoneScenes)
                pictures.push_back({{activity}, scene, {}});
            source.draw = drawing(api, std::move(pictures), moment);
            decoded.push_back({source.section.name, std::string(input->type()->typeName), activity, moment});
        }
    } catch (const input::InputError& error) {
        source.section.error = describe(error);
        if (error.line())
            source.section.error = "line " + std::to_string(*error.line()) + " " + source.section.error;
    } catch (const UnreadableInput& error) {
        source.section.error = error.reason();
    } catch (const std::exception& error) {
        source.section.error = error.what();
    }
    if (!source.section.error.empty())
        source.section.label.clear();
    return source;
}

// The example shown in the gallery's rows for a type: the one named `preferred` when it was given, else
// the first of the type.
const Example* featured(const std::vector<Example>& examples, std::string_view type,
                        std::string_view preferred) {
    const Example* first = nullptr;
    for (const Example& example : examples) {
        if (example.type != type)
            continue;
        if (example.name == preferred)
            return &example;
        if (!first)
            first = &example;
    }
    return first;
}

// The rows after the examples: the watch, CarPlay and StandBy pictures of a recording and a clock, and a
// recording and a pomodoro shown together, all at the moment of the first of them.
std::vector<SectionSource> rowSections(const render::plugin::PluginApi& api,
                                       const std::vector<Example>& examples) {
    std::vector<const Example*> shown;
    for (const auto* example : {featured(examples, "RecordingActivityAttributes", "recording-recording.json"),
                                featured(examples, "ClockActivityAttributes", "clock-pomodoro-running.json")})
        if (example)
            shown.push_back(example);
    std::vector<SectionSource> rows;
    if (shown.empty())
        return rows;
    const foundation::Date moment = shown.front()->moment;
    std::string names;
    for (const Example* example : shown)
        names += (names.empty() ? "" : ", ") + example->name;
    const auto row = [&](std::string name, std::string label, std::vector<PictureSource> pictures) {
        return SectionSource{.section = {.name = std::move(name),
                                         .label = std::move(label),
                                         .renderedAt = moment.timeIntervalSinceReferenceDate()},
                             .draw = drawing(api, std::move(pictures), moment)};
    };
    for (const auto scene :
         {render::draw::Scene::watch, render::draw::Scene::carPlay, render::draw::Scene::standBy}) {
        std::vector<PictureSource> pictures;
        for (const Example* example : shown)
            pictures.push_back({{example->activity}, scene, example->name});
        rows.push_back(row(std::string(drawing::sceneCaption(scene)), names, std::move(pictures)));
    }
    if (shown.size() == 2) {
        const std::vector<render::draw::ShownActivity> both{shown[0]->activity, shown[1]->activity};
        rows.push_back(
            row("a recording and a pomodoro together",
                names + ": ordered by relevance score, then the first started",
                {{both, render::draw::Scene::lockScreen, {}}, {both, render::draw::Scene::island, {}}}));
    }
    return rows;
}

// One setting of the gallery's environment controls: the axis it belongs to, its value there, and the
// environment it stands for when the other axes keep the base's values.
struct EnvironmentChoice {
    std::string_view axis;
    std::string value;
    std::string label;
};

std::string appearanceValue(const render::display::DisplayEnvironment& environment) {
    return environment.luminanceReduced
               ? "alwaysOn"
               : std::string(render::display::appearanceName(environment.appearance));
}

std::vector<EnvironmentChoice> environmentChoices() {
    std::vector<EnvironmentChoice> choices;
    for (const auto& device : render::display::devices)
        choices.push_back({"device", std::string(device.name), std::string(device.name) + "-pt phone"});
    choices.push_back({"appearance", "dark", "dark"});
    choices.push_back({"appearance", "light", "light"});
    choices.push_back({"appearance", "alwaysOn", "Always-On"});
    choices.push_back({"layoutDirection", "leftToRight", "left to right"});
    choices.push_back({"layoutDirection", "rightToLeft", "right to left"});
    for (const auto category : render::display::allContentSizeCategories)
        choices.push_back({"textSize", std::string(render::display::contentSizeCategoryName(category)),
                           std::string(render::display::contentSizeCategoryName(category))});
    return choices;
}

std::string baseValue(std::string_view axis, const render::display::DisplayEnvironment& base) {
    if (axis == "device")
        return std::string(render::display::device(base.device).name);
    if (axis == "appearance")
        return appearanceValue(base);
    if (axis == "layoutDirection")
        return std::string(render::display::layoutDirectionName(base.layoutDirection));
    return std::string(render::display::contentSizeCategoryName(base.textSize));
}

render::display::DisplayEnvironment varied(render::display::DisplayEnvironment environment,
                                           const EnvironmentChoice& choice) {
    if (choice.axis == "device") {
        environment.device = render::display::deviceClassNamed(choice.value).value_or(environment.device);
    } else if (choice.axis == "appearance") {
        environment.luminanceReduced = choice.value == "alwaysOn";
        if (const auto appearance = render::display::appearanceNamed(choice.value))
            environment.appearance = *appearance;
    } else if (choice.axis == "layoutDirection") {
        environment.layoutDirection =
            render::display::layoutDirectionNamed(choice.value).value_or(environment.layoutDirection);
    } else {
        environment.textSize =
            render::display::contentSizeCategoryNamed(choice.value).value_or(environment.textSize);
    }
    return environment;
}

std::string base64(std::string_view bytes) {
    constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const auto byte = [&](std::size_t k) {
            return k < bytes.size() ? static_cast<unsigned>(static_cast<unsigned char>(bytes[k])) : 0u;
        };
        const unsigned triple = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
        out += digits[triple >> 18 & 63];
        out += digits[triple >> 12 & 63];
        out += i + 1 < bytes.size() ? digits[triple >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? digits[triple & 63] : '=';
    }
    return out;
}

// The page's "environments" member: the base environment, the controls, and every other setting's
// pictures (gallery/environment.js), each compressed.
std::string environmentsData(const render::plugin::PluginApi& api, const std::vector<SectionSource>& sources,
                             const render::display::DisplayEnvironment& base, render::svg::FontUsage& usage,
                             render::svg::PageIds& ids) {
    const auto choices = environmentChoices();
    std::string json;
    foundation::JsonWriter writer(json);
    writer.beginObject().key("base").beginObject();
    for (const std::string_view axis : {"device", "appearance", "layoutDirection", "textSize"})
        writer.member(axis, baseValue(axis, base));
    writer.endObject().key("axes").beginArray();
    const std::pair<std::string_view, std::string_view> axes[] = {{"device", "Device"},
                                                                  {"appearance", "Appearance"},
                                                                  {"layoutDirection", "Direction"},
                                                                  {"textSize", "Text size"}};
    for (const auto& [axis, label] : axes) {
        writer.beginObject().member("name", axis).member("label", label).key("values").beginArray();
        for (const auto& choice : choices)
            if (choice.axis == axis)
                writer.beginObject().member("value", choice.value).member("label", choice.label).endObject();
        writer.endArray().endObject();
    }
    writer.endArray().key("variants").beginObject();
    std::vector<std::string> ignored;
    for (const auto& choice : choices) {
        if (choice.value == baseValue(choice.axis, base))
            continue;
        const render::display::DisplayEnvironment environment = varied(base, choice);
        std::string pictures;
        {
            foundation::JsonWriter variant(pictures);
            variant.beginObject().key("sections").beginArray();
            for (const auto& source : sources) {
                if (!source.draw) {
                    variant.null();
                    continue;
                }
                variant.beginArray();
                for (const auto& picture : source.draw(
                         {.environment = environment, .embedFaces = false, .usage = &usage, .pageIds = &ids},
                         ignored))
                    variant.string(picture.svg);
                variant.endArray();
            }
            variant.endArray().endObject();
        }
        std::string compressed, error;
        if (!api.deflate(pictures, compressed, error))
            throw std::runtime_error(error);
        writer.member(std::string(choice.axis) + "=" + choice.value, base64(compressed));
    }
    writer.endObject().endObject();
    return json;
}

// The line at the top of the page: the moment every example is drawn at, or how each one's is found;
// without --at, the examples drawn at moments of their own are named.
std::string momentLine(const DemoOptions& options, const std::vector<std::string>& examples) {
    const std::string& at = options.at;
    const auto fromZero = parseMoment(at, foundation::Date(0));
    const auto fromDay = parseMoment(at, foundation::Date(86400));
    if (!(fromZero && fromDay && *fromZero != *fromDay))
        return "Drawn at " + (fromZero ? fromZero->iso8601() : at) + " (--at " + at + ")";
    std::string line = "Drawn at each example's start " + at + " (--at " + at + ")";
    if (options.atGiven)
        return line;
    std::string own;
    for (const auto& file : examples) {
        const std::string name = fs::path(file).filename().string();
        if (const std::string_view moment = exampleMoment(name); moment != at)
            own += (own.empty() ? "" : ", ") + name + " at " + std::string(moment);
    }
    if (!own.empty())
        line += "; " + own + ", where a timer of theirs runs";
    return line;
}

int demo(const DemoOptions& options) {
    if (!parseMoment(options.at, foundation::Date(0))) {
        std::cerr << "tessary-live-activity: --at \"" << ui::escapedForTerminal(options.at)
                  << "\": " << momentProblem(options.at, foundation::Date(0)) << '\n';
        return 2;
    }
    const auto examples = options.examples.empty() ? defaultExamples() : options.examples;
    if (examples.empty()) {
        std::cerr << "tessary-live-activity: no examples given and none in examples/*.json or the installed "
                     "examples\n";
        return 2;
    }
    const auto& api = drawing::renderModule();
    const auto bundle = entry::TessaryLiveActivityBundle().body();
    const render::display::DisplayEnvironment base = options.display.environment();

    std::vector<SectionSource> sources;
    std::vector<Example> decoded;
    for (const auto& file : examples)
        sources.push_back(exampleSection(
            api, bundle, file,
            options.atGiven ? options.at : std::string(exampleMoment(fs::path(file).filename().string())),
            decoded));
    for (auto& row : rowSections(api, decoded))
        sources.push_back(std::move(row));

    int exitCode = 0;
    render::svg::FontUsage usage;
    render::svg::PageIds ids; // every picture of the page, in every environment, has ids of its own
    std::vector<page::GallerySection> sections;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        page::GallerySection section = sources[i].section;
        if (sources[i].draw) {
            try {
                std::vector<std::string> warnings;
                section.pictures = sources[i].draw(
                    {.environment = base, .embedFaces = false, .usage = &usage, .pageIds = &ids}, warnings);
                for (const auto& warning : warnings)
                    std::cerr << "tessary-live-activity: " << ui::escapedForTerminal(section.name)
                              << ": warning: " << ui::escapedForTerminal(warning) << '\n';
            } catch (const std::exception& error) {
                section.error = error.what();
                section.label.clear();
                section.data.clear();
                sources[i].draw = {};
            }
        }
        if (!section.error.empty()) {
            std::cerr << "tessary-live-activity: "
                      << ui::escapedForTerminal(i < examples.size() ? examples[i] : section.name) << ": "
                      << ui::escapedForTerminal(section.error) << '\n';
            exitCode = 1;
        }
        sections.push_back(std::move(section));
    }

    std::vector<page::GalleryData> data{{"environments", environmentsData(api, sources, base, usage, ids)}};

    // Without its faces the page still draws every picture, in the fonts the reader's computer has.
    std::string faces, error;
    if (!api.fontFaceRules(usage, faces, error)) {
        std::cerr << "tessary-live-activity: the page names its fonts without carrying them: " << error
                  << '\n';
        faces.clear();
        exitCode = 1;
    }

    std::error_code notMade;
    fs::create_directories(options.output, notMade);
    if (notMade)
        throw UnwritableOutput(options.output, notMade.message());
    const auto path = fs::path(options.output) / "index.html";
    writeWholeFile(path, page::galleryPage({.moment = momentLine(options, examples),
                                            .style = std::move(faces),
                                            .sections = std::move(sections),
                                            .data = std::move(data)}));
    std::cout << path.string() << '\n';
    return exitCode;
}

} // namespace

void addDemoCommand(CLI::App& app, int& exitCode) {
    auto options = std::make_shared<DemoOptions>();
    auto* command = app.add_subcommand(
        "demo", "Draw every example in every presentation on one HTML page whose timer texts keep ticking");
    command->add_option("EXAMPLES", options->examples,
                        "Activity files, start payloads or timelines (default: examples/timelines/*.jsonl, "
                        "then examples/*.json, each sorted; the installed examples when there is no "
                        "examples/ here)");
    command
        ->add_option("-o,--output", options->output,
                     "Folder for index.html, made if missing; the page carries every picture, so nothing "
                     "else is written there")
        ->capture_default_str();
    CLI::Option* at =
        command
            ->add_option(
                "--at", options->at,
                "Moment each example is drawn at: ISO 8601 instant, reference-date seconds, or an "
                "offset from its content state's startedAt (a timeline's start) such as +5m, +1h30m, "
                "-10s; without it, +5m30s, or a moment of the example's own where a timer of its "
                "runs then and not at +5m30s (docs/gallery.md)")
            ->capture_default_str();
    addDisplayOptions(*command, options->display);
    command->footer("The page opens in the display environment the options give; its controls switch the "
                    "device, the appearance (or Always-On), the layout direction or the text size, one at a "
                    "time, to pictures drawn beforehand and kept in the page compressed.");
    command->callback([options, at, &exitCode] {
        options->atGiven = at->count() > 0;
        exitCode = demo(*options);
    });
}

} // namespace tessary::host::command
