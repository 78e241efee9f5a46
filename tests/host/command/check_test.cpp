#include "host/check/activity_check.h"
#include "host/command/check_command.h"
#include "host/command/command_line.h"
#include "host/input/decoded_activity.h"
#include "platform/foundation/date.h"
#include "platform/foundation/hasher.h"
#include "platform/foundation/json_document.h"
#include "platform/foundation/unicode_string.h"
#include "tests/host/tool_run.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace tessary::host {
namespace {

const std::string recordingAttributes = R"({"noteID":"N1","noteName":"Lecture notes 12\/3"})";
const std::string recordingState =
    R"({"statusText":"Recording","phase":"recording","stopTitle":"Stop","startedAt":787654321})";

std::string recordingFile(const std::string& extra = "") {
    return R"({"attributesType":"RecordingActivityAttributes","attributes":)" + recordingAttributes
           + R"(,"contentState":)" + recordingState + extra + "}";
}

std::string clockFile(const std::string& dates) {
    return R"({"attributesType":"ClockActivityAttributes","contentState":{"mode":"timer","runState":"running",)"
           R"("startedAt":787654321,"title":"Tea","detail":"","finishedText":"Done")"
           + dates + "}}";
}

// The members of one reported line, as JSON texts (strings keep their quotes).
struct Report {
    bool ok = false;
    std::string attributes, contentState, hash, errorKind;
    std::vector<std::string> codingPath, warnings;
    bool hasAttributes = false, hasContentState = false;
};

Report reported(const std::string& bytes) {
    foundation::JsonParser parser;
    const check::CheckedFile checked = check::checkActivityFile("f.json", bytes, parser);
    foundation::JsonParser lineParser;
    const auto line = lineParser.parse(checked.line).get_object().value_unsafe();
    Report report;
    report.ok = line["ok"].get_bool().value_unsafe();
    EXPECT_EQ(report.ok, checked.ok);
    EXPECT_EQ(std::string_view(line["file"].get_string().value_unsafe()), "f.json");
    if (auto attributes = line["attributes"]; !attributes.error()) {
        report.hasAttributes = true;
        report.attributes = simdjson::minify(attributes.value_unsafe());
    }
    if (auto state = line["contentState"]; !state.error()) {
        report.hasContentState = true;
        report.contentState = simdjson::minify(state.value_unsafe());
        report.hash = std::string(line["contentStateHash"].get_string().value_unsafe());
    }
    if (report.ok) {
        const simdjson::dom::array warnings = line["warnings"].get_array().value_unsafe();
        for (const auto warning : warnings)
            report.warnings.emplace_back(warning.get_string().value_unsafe());
    } else {
        const simdjson::dom::element error = line["error"].value_unsafe();
        const simdjson::dom::array path = error["codingPath"].get_array().value_unsafe();
        report.errorKind = std::string(error["kind"].get_string().value_unsafe());
        for (const auto key : path)
            report.codingPath.emplace_back(key.get_string().value_unsafe());
        EXPECT_FALSE(error["debugDescription"].get_string().value_unsafe().empty());
    }
    return report;
}

TEST(CheckActivityFile, ReencodesBothHalvesAndHashesTheContentState) {
    foundation::Hasher::setProcessSeed(7);
    const Report report = reported(recordingFile());
    ASSERT_TRUE(report.ok);
    EXPECT_EQ(report.attributes, R"({"noteName":"Lecture notes 12/3","noteID":"N1"})");
    EXPECT_EQ(report.contentState,
              R"({"phase":"recording","startedAt":787654321,"statusText":"Recording","stopTitle":"Stop"})");
    // The state's hash with the process seed, worked out here word by word in the order a recording
    // state feeds them: the phase's text digest, the start's bits, the absent stop time's mark and 0,
    // the status text's and stop title's digests (XXH3 of their NFC forms).
    const auto digestOf = [](std::string_view nfc) {
        return XXH3_64bits(nfc.data(), nfc.size());
    };
    const double startedAt = 787654321;
    std::uint64_t startedAtBits;
    std::memcpy(&startedAtBits, &startedAt, sizeof startedAtBits);
    const std::array<std::uint64_t, 6> words{digestOf("recording"), startedAtBits,   0, 0,
                                             digestOf("Recording"), digestOf("Stop")};
    foundation::Hasher hasher(7);
    hasher.combine(std::string_view(reinterpret_cast<const char*>(words.data()), sizeof words));
    char expected[17];
    std::snprintf(expected, sizeof expected, "%016llx", static_cast<unsigned long long>(hasher.finalize()));
    EXPECT_EQ(report.hash, expected);
    EXPECT_TRUE(report.warnings.empty());
}

TEST(CheckActivityFile, LeavesOutTheHalvesTheFileLeavesOut) {
    const Report update =
        reported(R"({"attributesType":"RecordingActivityAttributes","contentState":)" + recordingState + "}");
    EXPECT_TRUE(update.ok);
    EXPECT_FALSE(update.hasAttributes);
    EXPECT_TRUE(update.hasContentState);
    const Report start =
        reported(R"({"attributesType":"ClockActivityAttributes","attributes":{"noteName":"n"},)"
                 R"("isStale":true})");
    EXPECT_TRUE(start.ok);
    EXPECT_TRUE(start.hasAttributes);
    EXPECT_FALSE(start.hasContentState);
}

struct FailureCase {
    const char* name;
    std::string bytes;
    const char* kind;
    std::vector<std::string> codingPath;
};

class CheckFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(CheckFailure, ReportsKindAndPathFromTheTopOfTheFile) {
    const Report report = reported(GetParam().bytes);
    EXPECT_FALSE(report.ok);
    EXPECT_FALSE(report.hasAttributes);
    EXPECT_FALSE(report.hasContentState);
    EXPECT_EQ(report.errorKind, GetParam().kind);
    EXPECT_EQ(report.codingPath, GetParam().codingPath);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CheckFailure,
    testing::Values(
        FailureCase{
            "MissingStopTitle",
            R"({"attributesType":"RecordingActivityAttributes","contentState":{"phase":"saved","startedAt":1,)"
            R"("statusText":""}})",
            "keyNotFound",
            {"contentState", "stopTitle"}},
        FailureCase{"AttributesFailBeforeTheState",
                    R"({"attributesType":"RecordingActivityAttributes","attributes":{"noteName":"n"},)"
                    R"("contentState":{}})",
                    "keyNotFound",
                    {"attributes", "noteID"}},
        FailureCase{
            "MissingAttributesType", R"({"attributes":{"noteName":"n"}})", "keyNotFound", {"attributesType"}},
        FailureCase{"UnknownAttributesType",
                    R"({"attributesType":"TimerActivityAttributes"})",
                    "dataCorrupted",
                    {"attributesType"}},
        FailureCase{"NullContentState",
                    R"({"attributesType":"ClockActivityAttributes","contentState":null})",
                    "valueNotFound",
                    {"contentState"}},
        FailureCase{"StaleFlagAsString",
                    R"({"attributesType":"ClockActivityAttributes","isStale":"no"})",
                    "typeMismatch",
                    {"isStale"}},
        FailureCase{"TopLevelArray", "[]", "typeMismatch", {}},
        FailureCase{"InvalidJson", recordingFile().substr(1), "dataCorrupted", {}},
        FailureCase{"EmptyFile", "", "dataCorrupted", {}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct WarningCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> fragments; // one warning per entry, each containing all of its words
};

class CheckWarnings : public testing::TestWithParam<WarningCase> {};

TEST_P(CheckWarnings, NameWhatIsLikelyToGoWrong) {
    const Report report = reported(GetParam().bytes);
    ASSERT_TRUE(report.ok);
    ASSERT_EQ(report.warnings.size(), GetParam().fragments.size()) << testing::PrintToString(report.warnings);
    for (std::size_t i = 0; i < report.warnings.size(); ++i) {
        std::istringstream words(GetParam().fragments[i]);
        for (std::string word; words >> word;)
            EXPECT_NE(report.warnings[i].find(word), std::string::npos)
                << report.warnings[i] << " lacks " << word;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CheckWarnings,
    testing::Values(
        WarningCase{"None", recordingFile(), {}},
        WarningCase{"MisspeltStateMember",
                    recordingFile().insert(recordingFile().find("\"phase\""), R"("stopTitel":"x",)"),
                    {"contentState \"stopTitel\" \"stopTitle\""}},
        WarningCase{"MisspeltFileMember",
                    R"({"attributesType":"ClockActivityAttributes","isstale":true})",
                    {"\"isstale\" \"isStale\""}},
        WarningCase{"DuplicateMember",
                    recordingFile().insert(recordingFile().find("\"phase\""), R"("phase":"saved",)"),
                    {"contentState \"phase\" 2"}},
        WarningCase{
            "OversizedHalf",
            recordingFile().replace(recordingFile().find("\"Recording\"") + 1, 9, std::string(4100, 'x')),
            {"contentState 4096"}},
        WarningCase{"ClockEndingAtItsStart", clockFile(R"(,"endsAt":787654321)"), {"endsAt startedAt"}},
        WarningCase{"ClockEndingBeforeItsStart", clockFile(R"(,"endsAt":787654000)"), {"endsAt startedAt"}},
        WarningCase{"ClockEndingAfterItsStart", clockFile(R"(,"endsAt":787654322)"), {}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(CheckActivityFile, FirstOfADuplicatedMemberCounts) {
    const Report report =
        reported(recordingFile().insert(recordingFile().find("\"statusText\""), R"("phase":"saved",)"));
    EXPECT_NE(report.contentState.find(R"("phase":"saved")"), std::string::npos);
}

// The command line: one line per file in order, "-" for standard input, exit 1 when any fails.
TEST(CheckCommand, PrintsOneLinePerFileAndExitsByTheWorstResult) {
    const std::string valid = std::string(TESSARY_SOURCE_DIR) + "/examples/recording-recording.json";
    const std::string invalid =
        std::string(TESSARY_SOURCE_DIR) + "/examples/invalid/recording-missing-stop-title.json";
    for (const auto& [files, stdinText, expectedExit] :
         {std::tuple{std::vector<std::string>{valid, "-"}, recordingFile(), 0},
          std::tuple{std::vector<std::string>{valid, invalid, valid}, std::string(), 1},
          std::tuple{std::vector<std::string>{"-"}, std::string("{"), 1}}) {
        CLI::App app;
        int exitCode = -1;
        std::ostringstream out;
        std::istringstream in(stdinText);
        std::ostringstream err;
        command::addCheckCommand(app, exitCode, out, err, in);
        std::vector<std::string> args{"check", "--seed", "3"};
        args.insert(args.end(), files.begin(), files.end());
        std::vector<const char*> argv{"tessary-live-activity"};
        for (const auto& arg : args)
            argv.push_back(arg.c_str());
        app.parse(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(exitCode, expectedExit);
        std::istringstream lines(out.str());
        std::size_t count = 0;
        for (std::string line; std::getline(lines, line); ++count)
            EXPECT_NE(line.find("\"file\":\"" + files[count] + "\""), std::string::npos) << line;
        EXPECT_EQ(count, files.size());
    }
}

TEST(CheckActivityFile, AsksForPresentationWarningsOnlyWithBothHalves) {
    foundation::JsonParser parser;
    int asked = 0;
    const check::PresentationCheck presentations = [&](const input::DecodedActivity&,
                                                       foundation::Date startedAt) {
        ++asked;
        EXPECT_EQ(startedAt, foundation::Date(787654321));
        return std::vector<std::string>{"too tall"};
    };
    EXPECT_NE(check::checkActivityFile("f.json", recordingFile(), parser, presentations)
                  .line.find(R"("warnings":["too tall"])"),
              std::string::npos);
    EXPECT_EQ(check::checkActivityFile("f.json", clockFile(R"(,"endsAt":787654621)"), parser, presentations)
                  .line.find("too tall"),
              std::string::npos)
        << "no attributes: nothing to lay out";
    EXPECT_EQ(asked, 1);
}

// The lock screen and the expanded island laid out by the renderer on the display the options give.
TEST(CheckCommand, WarnsAboutPresentationsTallerThanThePlatformAllows) {
    const auto run = testing_support::runTool(
        "check --seed 1 --device 430 --text-size accessibility5 examples/recording-long-texts.json");
    EXPECT_EQ(run.status, 0);
    const std::string& out = run.out;
    EXPECT_NE(out.find("lockScreen on the 430-pt phone needs "), std::string::npos) << out;
    EXPECT_NE(out.find("expanded on the 430-pt phone needs "), std::string::npos) << out;
}

// Every presentation laid out by the renderer on the displays the options give: what does not show is
// named with the presentation and the settings; what shows says nothing.
TEST(CheckCommand, WarnsAboutWhatAPresentationDoesNotShow) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("tessary-check-fit-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // A stop title so long that the lock screen's row is wider than the lock screen.
    std::ofstream(folder / "long-stop-title.json", std::ios::binary)
        << R"({"attributesType":"RecordingActivityAttributes","attributes":)" + recordingAttributes
               + R"(,"contentState":{"statusText":"Recording","phase":"recording",)"
                 R"("stopTitle":"Stop recording this lecture now please","startedAt":787654321}})";
    const std::string source = TESSARY_SOURCE_DIR;
    const struct {
        const char* name;
        std::string arguments;
        std::vector<std::string> said, unsaid;
    } cases[] = {
        {"at the default size everything shows",
         source + "/examples/recording-recording.json",
         {"recording-recording.json: ok"},
         {}},
        {"every text size, each named",
         "--text-size all " + source + "/examples/recording-recording.json",
         {"compactTrailing at text size accessibility3 on the 393-pt phone: the text \"0:00\" is cut to "
          "\"0…\"",
          "compactTrailing on the watch at text size accessibility3 on the 393-pt phone: the text \"0:00\" "
          "is cut",
          "lockScreen at text size accessibility3 on the 393-pt phone: the text \"Lecture notes 12/3\" is "
          "cut",
          "expandedBottom at text size accessibility3 on the 393-pt phone: the text \"Recording\" is clipped "
          "at "
          "the edge of the presentation",
          "expandedBottom at text size accessibility3 on the 393-pt phone: the text \"Stop\" lies outside "
          "the "
          "presentation and does not show",
          "minimal at text size accessibility3 on the 393-pt phone: the symbol \"waveform\" is clipped at "
          "the edge "
          "of the presentation"},
         {"at text size large", "at text size xSmall"}},
        {"a timer counting up, at its longest: when the platform ends the activity",
         "--text-size xxLarge " + source + "/examples/recording-recording.json",
         {"compactTrailing at text size xxLarge on the 393-pt phone: the text \"8:00:00\" is cut to "
          "\"8:00…\""},
         {}},
        {"a row pushed off the lock screen",
         (folder / "long-stop-title.json").string(),
         {"lockScreen at text size large on the 393-pt phone: the image \"AppIconImage\" is clipped at the "
          "edge "
          "of the presentation",
          "lockScreen at text size large on the 393-pt phone: the text \"0:00\" is clipped at the edge of "
          "the "
          "presentation"},
         {": ok"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = testing_support::runTool("check --format text " + c.arguments);
        EXPECT_EQ(run.status, 0) << run.err;
        for (const auto& said : c.said)
            EXPECT_NE(run.out.find(said), std::string::npos) << said << "\n" << run.out;
        for (const auto& unsaid : c.unsaid)
            EXPECT_EQ(run.out.find(unsaid), std::string::npos) << unsaid << "\n" << run.out;
    }
    std::filesystem::remove_all(folder);
}

struct CheckRun {
    int exitCode = -1;
    std::vector<std::string> lines;
    std::string err;
};

// Runs `check ARGS...` in process; the arguments that name files (*.json, a-folder) are in a scratch
// folder that holds `files` (name, bytes).
CheckRun check(const std::vector<std::string>& arguments,
               const std::vector<std::pair<std::string, std::string>>& files) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("tessary-check-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "a-folder");
    for (const auto& [name, bytes] : files)
        std::ofstream(folder / name, std::ios::binary) << bytes;
    CLI::App app;
    CheckRun run;
    std::ostringstream out, err;
    std::istringstream in;
    command::addCheckCommand(app, run.exitCode, out, err, in);
    std::vector<std::string> args{"check", "--seed", "3"};
    for (const auto& argument : arguments)
        args.push_back(argument.ends_with(".json") || argument.ends_with(".jsonl") || argument == "a-folder"
                           ? (folder / argument).string()
                           : argument);
    std::vector<const char*> argv{"tessary-live-activity"};
    for (const auto& arg : args)
        argv.push_back(arg.c_str());
    app.parse(static_cast<int>(argv.size()), argv.data());
    std::filesystem::remove_all(folder);
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
        run.lines.push_back(line.substr(line.starts_with(folder.string()) ? folder.string().size() + 1 : 0));
    run.err = err.str();
    return run;
}

// A file that cannot be read gets its own line, the others are still checked, and the exit status
// is that of a file that does not decode.
TEST(CheckCommand, AFileThatCannotBeReadIsReportedAndTheOthersChecked) {
    const auto run = check({"--format", "text", "ok.json", "missing.json", "a-folder", "also-ok.json"},
                           {{"ok.json", recordingFile()}, {"also-ok.json", recordingFile()}});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(
        run.lines,
        (std::vector<std::string>{
            "ok.json: ok",
            "missing.json: error: dataCorrupted at the top: The file could not be read: No such file or "
            "directory.",
            "a-folder: error: dataCorrupted at the top: The file could not be read: it is a folder.",
            "also-ok.json: ok"}));
    EXPECT_EQ(run.err, "tessary-live-activity: checked 4 files: 2 ok, 0 with warnings, 2 failed\n");

    const auto json = check({"ok.json", "missing.json"}, {{"ok.json", recordingFile()}});
    ASSERT_EQ(json.lines.size(), 2u);
    EXPECT_NE(json.lines[1].find(R"("ok":false,"error":{"kind":"dataCorrupted","codingPath":[],)"),
              std::string::npos)
        << json.lines[1];
}

// One line per file for people; --strict fails on warnings; a summary only for more than one file.
TEST(CheckCommand, TextLinesStrictnessAndSummary) {
    const std::pair<std::string, std::string> ok{"ok.json", recordingFile()};
    const std::pair<std::string, std::string> warned{"warned.json", clockFile(R"(,"endsAt":787654000)")};
    const std::pair<std::string, std::string> twice{
        "twice.json",
        recordingFile().insert(recordingFile().find("\"phase\""), R"("phase":"saved","x\u001b[2J":1,)")};
    // A timeline whose first push warns (an unknown member of aps) and whose last one does not.
    const std::string state =
        R"({"mode":"timer","runState":"running","startedAt":787654321,"endsAt":787654921,"title":"Tea",)"
        R"("detail":"","finishedText":"Done"})";
    const std::pair<std::string, std::string> warnedFirst{
        "warned-first.jsonl",
        R"({"aps":{"timestamp":1765961521,"event":"start","attributes-type":"ClockActivityAttributes",)"
        R"("attributes":{"noteName":"N"},"alert":{"title":"Tea"},"staleDate":1,"content-state":)"
            + state + "}}\n" + R"({"aps":{"timestamp":1765961581,"event":"update","content-state":)" + state
            + "}}\n"};
    const std::pair<std::string, std::string> broken{
        "broken.json",
        R"({"attributesType":"RecordingActivityAttributes","contentState":{"phase":"saved","startedAt":1,"statusText":""}})"};
    const struct {
        std::vector<std::string> arguments;
        std::vector<std::pair<std::string, std::string>> files;
        int exitCode;
        std::vector<std::string> lines; // the start of each line
        std::string err;
    } cases[] = {
        {{"--format", "text", "ok.json"}, {ok}, 0, {"ok.json: ok"}, ""},
        {{"--format", "text", "warned.json"},
         {warned},
         0,
         {"warned.json: warning: contentState: endsAt "},
         ""},
        {{"--format", "text", "--strict", "warned.json"}, {warned}, 1, {"warned.json: warning: "}, ""},
        {{"--strict", "ok.json"}, {ok}, 0, {R"({"file":")"}, ""},
        {{"--format", "text", "twice.json"},
         {twice},
         0,
         {R"(twice.json: warning: contentState: member "phase" appears 2 times; only the first counts; )"
          R"(warning: contentState: unknown member "x\u{1b}[2J" is ignored)"},
         ""},
        {{"--format", "text", "broken.json", "ok.json", "warned.json"},
         {broken, ok, warned},
         1,
         {"broken.json: error: keyNotFound at contentState.stopTitle: No value associated with key",
          "ok.json: ok", "warned.json: warning: "},
         "tessary-live-activity: checked 3 files: 1 ok, 1 with warnings, 1 failed\n"},
        {{"--format", "text", "--strict", "warned-first.jsonl", "ok.json"},
         {warnedFirst, ok},
         1,
         {R"(warned-first.jsonl line 1: warning: aps: unknown member "staleDate" is ignored)",
          "warned-first.jsonl line 2: ok", "ok.json: ok"},
         "tessary-live-activity: checked 2 files: 1 ok, 1 with warnings, 0 failed\n"},
        {{"--strict", "ok.json", "warned.json"},
         {ok, warned},
         1,
         {R"({"file":")", R"({"file":")"},
         "tessary-live-activity: checked 2 files: 1 ok, 1 with warnings, 0 failed\n"},
        // A file name that is not UTF-8 is reported with those bytes escaped, and the others are checked.
        {{"--format", "text", "caf\xff.json", "gone\xfe.json", "ok.json"},
         {{"caf\xff.json", recordingFile()}, ok},
         1,
         {"caf\\x{ff}.json: ok",
          "gone\\x{fe}.json: error: dataCorrupted at the top: The file could not be read", "ok.json: ok"},
         "tessary-live-activity: checked 3 files: 2 ok, 0 with warnings, 1 failed\n"},
        {{"caf\xff.json", "ok.json"},
         {{"caf\xff.json", recordingFile()}, ok},
         0,
         {R"({"file":")", R"({"file":")"},
         "tessary-live-activity: checked 2 files: 2 ok, 0 with warnings, 0 failed\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const auto run = check(c.arguments, c.files);
        EXPECT_EQ(run.exitCode, c.exitCode);
        ASSERT_EQ(run.lines.size(), c.lines.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_TRUE(run.lines[i].starts_with(c.lines[i])) << run.lines[i];
        EXPECT_EQ(run.err, c.err);
    }
}

TEST(CheckCommand, UsageErrorsExitWithTwo) {
    for (const std::vector<const char*>& argv :
         {std::vector<const char*>{"tessary-live-activity", "check"},
          std::vector<const char*>{"tessary-live-activity", "check", "--format", "yaml", "-"},
          std::vector<const char*>{"tessary-live-activity", "check", "--seed", "x", "-"}}) {
        EXPECT_EQ(command::runCommandLine(static_cast<int>(argv.size()), const_cast<char**>(argv.data())), 2)
            << argv.back();
    }
}

} // namespace
} // namespace tessary::host
