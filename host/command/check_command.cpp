#include "host/command/check_command.h"

#include "entry/tessary_live_activity_bundle.h"
#include "host/check/hex_hash.h"
#include "host/check/member_warnings.h"
#include "host/check/push_check.h"
#include "host/command/display_options.h"
#include "host/command/reported_file_name.h"
#include "host/drawing/phone_pictures.h"
#include "host/drawing/render_module.h"
#include "host/input/activity_file.h"
#include "host/input/decoded_activity.h"
#include "host/lifecycle/limits.h"
#include "platform/foundation/encoding_error.h"
#include "platform/foundation/hasher.h"
#include "platform/ui/value_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <span>
#include <sstream>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace tessary::host::command {
namespace {

using foundation::DecodingError;
using foundation::JsonWriter;

// What the platform would not show of each presentation as the renderer module lays it out on the
// displays asked for (one per text size with --text-size all): heights past the platform's limit, texts
// cut, shrunk to their least and still cut, or clipped, symbols and images clipped, each once. None when
// the module cannot be opened (said once on standard error). The module is opened at the first activity
// file, so that checking pushes alone never loads it.
check::PresentationCheck presentationWarnings(std::vector<render::display::DisplayEnvironment> environments) {
    struct Module {
        bool opened = false;
        const render::plugin::PluginApi* api = nullptr;
    };
    return [module = std::make_shared<Module>(), environments = std::move(environments)](
               const input::DecodedActivity& activity, foundation::Date startedAt) {
        if (!module->opened) {
            module->opened = true;
            try {
                module->api = &drawing::renderModule();
            } catch (const std::exception& error) {
                std::cerr << "tessary-live-activity: presentations are not checked: " << error.what() << '\n';
            }
        }
        if (!module->api)
            return std::vector<std::string>{};
        static const auto bundle = entry::TessaryLiveActivityBundle().body();
        // Every presentation once: StandBy shows the lock screen and the minimal presentation again.
        static constexpr render::draw::Scene scenes[] = {
            render::draw::Scene::lockScreen, render::draw::Scene::expanded, render::draw::Scene::compact,
            render::draw::Scene::minimal,    render::draw::Scene::watch,    render::draw::Scene::carPlay};
        const render::draw::ShownActivity shown = drawing::shownActivity(activity.views(bundle), startedAt);
        // At the start, and when the platform ends an activity at the latest: a timer counting down
        // shows its longest text at the one, a timer counting up at the other.
        const foundation::Date moments[] = {startedAt,
                                            startedAt.addingTimeInterval(lifecycle::maxActiveSeconds)};
        std::vector<std::string> warnings;
        for (const auto& environment : environments) {
            for (const foundation::Date at : moments) {
                try {
                    // Without the faces' subsets: only the warnings are kept.
                    for (auto& warning :
                         drawing::drawPhonePictures(
                             *module->api, {&shown, 1}, at,
                             {.encode = {.environment = environment, .embedFaces = false}, .scenes = scenes})
                             .warnings)
                        if (std::ranges::find(warnings, warning) == warnings.end())
                            warnings.push_back(std::move(warning));
                } catch (const std::runtime_error& error) {
                    return std::vector<std::string>{std::string("the presentations cannot be drawn: ")
                                                    + error.what()};
                }
            }
        }
        return warnings;
    };
}

// A decimal number that fits 64 bits unsigned, with nothing before or after it.
std::optional<std::uint64_t> parseWholeNumber64(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

const CLI::Validator wholeNumber64(
    [](const std::string& text) {
        return parseWholeNumber64(text)
                   ? std::string()
                   : "\"" + text + "\" is not a whole number from 0 to 18446744073709551615";
    },
    "UINT64");

// A source over a stream, for standard input (which tests replace).
input::InputReader::Source streamSource(std::istream& stream) {
    return [&stream](char* buffer, std::size_t size) -> std::size_t {
        stream.read(buffer, static_cast<std::streamsize>(size));
        if (stream.bad())
            throw std::runtime_error("it ends in a read error");
        return static_cast<std::size_t>(stream.gcount());
    };
}

// A file closed when it goes.
struct OpenFile {
    int fd = -1;
    ~OpenFile() {
        if (fd >= 0)
            ::close(fd);
    }
};

// One file checked, its lines handed to `sink` as they are written; a timeline is read line by line. "-"
// reads standard input. A file that cannot be read gets one line like a file that does not decode, so
// that the files after it are still checked; one that stops being readable midway ends with such a line.
check::CheckedPushes checkPath(const std::string& path, std::istream& standardInput,
                               const input::ActivityType* given, foundation::JsonParser& parser,
                               const check::LineSink& sink, const check::PresentationCheck& presentations) {
    const std::string name = reportedFileName(path);
    const auto unreadable = [&](const std::string& why) {
        sink(check::failureLine(name, "dataCorrupted", {}, "The file could not be read: " + why + "."));
        return check::CheckedPushes{.ok = false, .lines = 1};
    };
    OpenFile file;
    input::InputReader::Source source;
    if (path == "-") {
        source = streamSource(standardInput);
    } else {
        std::error_code error;
        if (std::filesystem::is_directory(path, error))
            return unreadable("it is a folder");
        file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (file.fd < 0)
            return unreadable(std::strerror(errno));
        source = input::fileDescriptorSource(file.fd);
    }
    input::InputReader reader(std::move(source));
    try {
        return check::checkInput(name, reader, given, parser, sink, presentations);
    } catch (const std::runtime_error& error) {
        const check::CheckedPushes failed = unreadable(error.what());
        return failed;
    }
}

// A report line as people read it, from its JSON: "F: ok", "F: warning: ...; warning: ...",
// "F: error: keyNotFound at contentState.stopTitle: ...", with "F line N" for a timeline's payloads.
// Whatever a terminal would act on (in a file name or a member name quoted in a warning) is escaped.
struct TextReport {
    std::string line;
    bool warned = false;
};

TextReport textReport(std::string_view jsonLine, foundation::JsonParser& parser) {
    const simdjson::dom::object report = parser.parse(jsonLine).get_object().value_unsafe();
    std::string text(report["file"].get_string().value_unsafe());
    if (std::int64_t line = 0; report["line"].get_int64().get(line) == simdjson::SUCCESS)
        text += " line " + std::to_string(line);
    text += ": ";
    bool warned = false;
    if (simdjson::dom::object error; report["error"].get_object().get(error) == simdjson::SUCCESS) {
        std::string path;
        const simdjson::dom::array codingPath = error["codingPath"].get_array().value_unsafe();
        for (const auto key : codingPath)
            path += (path.empty() ? "" : ".") + std::string(key.get_string().value_unsafe());
        text += "error: " + std::string(error["kind"].get_string().value_unsafe()) + " at "
                + (path.empty() ? "the top" : path) + ": "
                + std::string(error["debugDescription"].get_string().value_unsafe());
    } else {
        const simdjson::dom::array warnings = report["warnings"].get_array().value_unsafe();
        for (const auto warning : warnings) {
            text += warned ? "; warning: " : "warning: ";
            text += warning.get_string().value_unsafe();
            warned = true;
        }
        if (!warned)
            text += "ok";
    }
    return {ui::escapedForTerminal(text), warned};
}

} // namespace

void addCheckCommand(CLI::App& app, int& exitCode, std::ostream& out, std::ostream& err,
                     std::istream& standardInput) {
    struct Options {
        std::vector<std::string> files;
        std::string seed; // a whole number from 0 to 2^64 - 1, checked by wholeNumber64
        std::string type;
        DisplayOptions display;
        bool strict = false;
        std::string format = "json";
    };
    auto options = std::make_shared<Options>();
    CLI::App* command = app.add_subcommand(
        "check", "Decode activity files, push payloads and timelines through the records and report each "
                 "activity file or payload on one line (JSON by default)");
    CLI::Option* seed =
        command
            ->add_option("--seed", options->seed,
                         "Seed of the content-state hash, for values that are the same on every run")
            ->check(wholeNumber64);
    std::vector<std::string> typeNames;
    for (const input::ActivityType* type : input::activityTypes())
        typeNames.emplace_back(type->typeName);
    CLI::Option* typeOption =
        command
            ->add_option("--type", options->type,
                         "Activity type of a lone update or end payload, which does not name its own; "
                         "without a name, lists the names")
            ->expected(0, 1)
            ->check(CLI::Validator(
                [typeNames](const std::string& name) {
                    return name.empty() || std::ranges::find(typeNames, name) != typeNames.end()
                               ? std::string()
                               : "\"" + name + "\" is not an activity type; the types are " + [&] {
                                     std::string names;
                                     for (const auto& each : typeNames)
                                         names += (names.empty() ? "" : ", ") + each;
                                     return names;
                                 }();
                },
                "NAME"));
    command->add_flag("--strict", options->strict, "Fail (exit status 1) on warnings as on errors");
    command
        ->add_option("--format", options->format,
                     "json (one JSON object per line, for tools) or text (one line per file or payload, for "
                     "people)")
        ->check(CLI::IsMember({"json", "text"}))
        ->capture_default_str();
    command->add_option(
        "FILE", options->files,
        "Activity files ({\"attributesType\": \"RecordingActivityAttributes\" or "
        "\"ClockActivityAttributes\", \"attributes\": {...}, \"contentState\": {...}, \"isStale\": "
        "false}; all but attributesType may be left out), push payloads ({\"aps\": {...}}) or timelines "
        "(one push payload per line); - reads standard input");
    addDisplayOptions(*command, options->display, {.everyTextSize = true});
    command->footer(
        "Prints one line per file, in order. With --format json (the default):\n"
        "  {\"file\": F, \"ok\": true, \"attributes\": {...}, \"contentState\": {...},\n"
        "   \"contentStateHash\": \"<16 hex digits>\", \"warnings\": [...]}\n"
        "with the halves re-encoded by the records' encoders (a half the file leaves out is left out), or\n"
        "  {\"file\": F, \"ok\": false, \"error\": {\"kind\": \"keyNotFound\",\n"
        "   \"codingPath\": [\"contentState\", \"stopTitle\"], \"debugDescription\": \"...\"}}\n"
        "with kind typeMismatch, valueNotFound, keyNotFound or dataCorrupted and the path from the top of\n"
        "the file. A file that cannot be read is reported as dataCorrupted at the top; a file name that\n"
        "is not UTF-8 is reported with each such byte as \\x{hex}. The hash is seeded\n"
        "at random on each run unless --seed is given. With --format text, for people:\n"
        "  F: ok\n"
        "  F: warning: ...; warning: ...\n"
        "  F: error: keyNotFound at contentState.stopTitle: ...\n"
        "With more than one file, a summary line goes to standard error.\n"
        "Warnings, for what decodes but is likely to go wrong on a phone: a half that encodes to more than\n"
        "4096 bytes (the platform's limit for one update), a member name used twice (the first counts),\n"
        "a member the record does not know (with the nearest known key), a clock whose endsAt is not\n"
        "after its startedAt, and what a phone would not show of the presentations (lock screen, expanded,\n"
        "compact and minimal island, watch and CarPlay cards) drawn on the display the options give, at\n"
        "the activity's start and 8 hours later (a timer's longest text is at one or the other): a lock\n"
        "screen or expanded island taller than the platform allows (the presentation, the device and the\n"
        "height asked), every text cut with an ellipsis, shrunk to its minimum scale factor and still cut,\n"
        "or clipped (its glyphs past its frame, or past the presentation's edge), and every symbol or image\n"
        "clipped or outside, each naming the text, the presentation and the settings. --text-size all draws\n"
        "them at each of the twelve text sizes.\n"
        "A push payload gets one line, a timeline one per payload with its \"line\": N, each with its\n"
        "\"event\", \"timestamp\" (seconds since 1970), \"attributesType\", the halves it carries and, in a\n"
        "timeline, whether the phone applies it (\"applied\"). Their warnings add a content-state date\n"
        "written as seconds since 1970, a timestamp in milliseconds, a payload or its activity's data over\n"
        "4096 bytes, a start without alert, a stale-date not after its timestamp, an unknown member of aps,\n"
        "and a push the phone never receives, drops or ignores, with the reason (docs/activity-life.md).\n"
        "A timeline is read line by line, each line reported as soon as it is checked.\n"
        "--type without a name lists the activity types' names and checks nothing.\n"
        "Exit status: 0 when every file decodes, 1 when any does not or cannot be read (or, with --strict,\n"
        "has a warning), or standard output cannot be written, 2 on a usage error (a lone update or end\n"
        "payload without --type among them).");
    command->callback([options, seed, typeOption, typeNames, &exitCode, &out, &err, &standardInput] {
        if (typeOption->count() > 0 && options->type.empty()) {
            for (const auto& name : typeNames)
                out << name << '\n';
            out.flush();
            exitCode = 0;
            return;
        }
        if (options->files.empty())
            throw CLI::RequiredError("FILE");
        if (seed->count() > 0)
            foundation::Hasher::setProcessSeed(*parseWholeNumber64(options->seed));
        const input::ActivityType* given =
            options->type.empty() ? nullptr : input::activityTypeNamed(options->type);
        foundation::JsonParser parser, reportParser;
        std::size_t failed = 0, warned = 0;
        const check::PresentationCheck presentations = presentationWarnings(options->display.environments());
        bool usageError = false;
        const bool text = options->format == "text";
        // Lines go out in blocks rather than one write each; each file's are out before anything is said
        // of it on standard error.
        std::string pending;
        const auto flush = [&] {
            out << pending;
            pending.clear();
        };
        for (const std::string& path : options->files) {
            const check::LineSink print = [&](std::string_view line) {
                if (text)
                    pending += textReport(line, reportParser).line;
                else
                    pending += line;
                pending += '\n';
                if (pending.size() >= 64 * 1024)
                    flush();
            };
            const check::CheckedPushes checked =
                checkPath(path, standardInput, given, parser, print, presentations);
            flush();
            if (checked.needsType) {
                err << "tessary-live-activity: " << ui::escapedForTerminal(path)
                    << ": a lone update or end payload does not say which activity type it is for; give "
                       "--type NAME\n";
                usageError = true;
            }
            failed += !checked.ok;
            warned += checked.ok && checked.warned;
        }
        out.flush();
        const std::size_t files = options->files.size();
        if (files > 1)
            err << "tessary-live-activity: checked " << files << " files: " << files - failed - warned
                << " ok, " << warned << " with warnings, " << failed << " failed\n";
        exitCode = usageError ? 2 : failed > 0 || (options->strict && warned > 0) ? 1 : 0;
    });
}

void addCheckCommand(CLI::App& app, int& exitCode) {
    addCheckCommand(app, exitCode, std::cout, std::cerr, std::cin);
}

} // namespace tessary::host::command
