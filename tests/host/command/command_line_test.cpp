// The command line as a user meets it: the executable run in a scratch folder, with its standard
// output, standard error and exit status.
#include "tests/host/tool_run.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using Outcome = tessary::testing_support::ToolRun;

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

class CommandLine : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("tessary-command-line-test-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // A recording whose texts hold what a terminal acts on: a one-character CSI (U+009B), a
        // right-to-left override and an isolate, and ESC.
        write("terminal.json",
              R"({"attributesType":"RecordingActivityAttributes","attributes":{"noteID":"N1",)"
              R"("noteName":"\u009b2J\u202eNote\u2066"},"contentState":{"statusText":)"
              R"("\u001b[31mRed","phase":"recording","stopTitle":"Stop","startedAt":0}})");
        fs::copy_file(TESSARY_SOURCE_DIR "/examples/clock-timer-running.json", folder_ / "clock.json");
    }
    void TearDown() override { fs::remove_all(folder_); }

    void write(const std::string& name, const std::string& content) const {
        std::ofstream(folder_ / name, std::ios::binary) << content;
    }

    // Runs `tessary-live-activity ARGUMENTS` (shell words) in the scratch folder.
    [[nodiscard]] Outcome run(const std::string& arguments) const {
        return tessary::testing_support::runTool(arguments, folder_);
    }

    fs::path folder_;
};

// Values out of range are refused with a usage error that says what was wrong, before anything runs.
TEST_F(CommandLine, RefusesValuesOutOfTheirRange) {
    const struct {
        const char* arguments;
        const char* error;
    } cases[] = {
        {"check --seed -1 clock.json", "--seed: \"-1\" is not a whole number from 0 to 18446744073709551615"},
        {"check --seed 18446744073709551616 clock.json", "\"18446744073709551616\" is not a whole number"},
        {"check --seed 99999999999999999999999 clock.json", "is not a whole number"},
        {"check --seed 0x10 clock.json", "is not a whole number"},
        {"demo --at +1e308h -o gallery clock.json", "--at \"+1e308h\": outside the years 0001 to 9999"},
        {"demo --at 1e300 -o gallery clock.json", "outside the years 0001 to 9999"},
        {"render clock.json --at -1e308h", "--at \"-1e308h\": outside the years 0001 to 9999"},
        {"render clock.json --at tomorrow", "--at \"tomorrow\": not an ISO 8601 instant"},
        {"phone --push 127.0.0.1:70000",
         "--push: \"127.0.0.1:70000\": the port is not a number from 0 to 65535"},
        {"phone --page ::1:80", "--page: \"::1:80\": an IPv6 address is written in brackets"},
        {"phone --bundle-id bad_id", "--bundle-id: \"bad_id\" is not a bundle identifier"},
        {"phone --key k.p8", "--key requires --key-id"},
        {"phone --team-id ABCDEFGHIJ", "--team-id requires --key"},
        {"phone --key k.p8 --key-id short --team-id TEAM567890", "--key-id: \"short\" is not 10 upper-case"},
        {"phone --certificate c.pem", "--certificate requires --certificate-key"},
        {"phone --cleartext --certificate c.pem --certificate-key k.pem",
         "--certificate excludes --cleartext"},
        {"provider-token --state s --key k.p8 --key-id ABCDEFGHIJ --team-id ABCDEFGHIJ",
         "--state excludes --key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome result = run(c.arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists(folder_ / "gallery"));
        EXPECT_FALSE(fs::exists(folder_ / "phone-state"));
    }
    EXPECT_EQ(run("check --seed 18446744073709551615 clock.json").status, 0);
}

// A moment that is in range from one example's start but not from another's fails that example only.
TEST_F(CommandLine, DemoRefusesAMomentOutOfRangeFromAnExamplesStart) {
    write("late.json", R"({"attributesType":"ClockActivityAttributes","attributes":{"noteName":"N"},)"
                       R"("contentState":{"mode":"stopwatch","runState":"running","startedAt":252000000000,)"
                       R"("title":"Late","detail":"","finishedText":"Done"}})");
    const Outcome result = run("demo --at +200000h -o gallery clock.json late.json");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("late.json: --at +200000h: outside the years 0001 to 9999"), std::string::npos)
        << result.err;
    EXPECT_EQ(result.err.find("clock.json"), std::string::npos) << result.err;
    EXPECT_TRUE(fs::exists(folder_ / "gallery" / "index.html"));
}

TEST_F(CommandLine, TextDumpEscapesWhatATerminalWouldActOn) {
    const Outcome result = run("render terminal.json --format text --presentation lockScreen --at 0");
    ASSERT_EQ(result.status, 0) << result.err;
    for (const char* raw : {"\u009b", "\u202e", "\u2066", "\x1b"})
        EXPECT_EQ(result.out.find(raw), std::string::npos) << "a raw control in the dump";
    EXPECT_NE(result.out.find(R"(\u{9b}2J\u{202e}Note\u{2066})"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(R"(\u{1b}[31mRed)"), std::string::npos) << result.out;
}

// What a user mistypes is named, with the values that would do, in one message form; nothing is written.
TEST_F(CommandLine, NamesWhatIsUnknownAndListsWhatWouldDo) {
    const struct {
        const char* arguments;
        const char* error;
    } cases[] = {
        {"nosuch",
         "tessary-live-activity: unknown command \"nosuch\"; the commands are check, render, intent, "
         "demo"},
        {"--bogus", "unknown option --bogus; the commands are check, render"},
        {"render --bogus", "unknown option --bogus for render; its options are --help, --presentation, --at"},
        {"check clock.json --strict --nope=1", "unknown option --nope for check; its options are"},
        {"render clock.json --presentation nope",
         "unknown presentation \"nope\"; the presentations are all, lockScreen, expandedLeading"},
        {"render clock.json --format svg -o all.svg",
         "-o all.svg: every presentation is drawn into a folder"},
        {"render clock.json --format png -o clock.json", "-o clock.json: not a folder"},
        {"intent Nope", "unknown intent \"Nope\"; the intents are StopRecordingIntent"},
        {"render clock.json --format gif", "--format: gif not in {text,json,svg,png}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome result = run(c.arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err.rfind("tessary-live-activity: ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
    }
    EXPECT_FALSE(fs::exists(folder_ / "all.svg"));
    EXPECT_EQ(readFile(folder_ / "clock.json").rfind("{", 0), 0u) << "a file named as a folder is left alone";

    const Outcome missing = run("demo -o gallery missing.json");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("tessary-live-activity: missing.json: No such file or directory"),
              std::string::npos)
        << missing.err;
    EXPECT_EQ(missing.err.find("missing.json: missing.json"), std::string::npos) << missing.err;
}

// -o is a file for one picture and for JSON or text, and a folder, made and said so, for every picture.
TEST_F(CommandLine, OutputIsAFileOrAFolderMadeForEveryPicture) {
    const Outcome json = run("render clock.json --format json --at +1m -o views.json");
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out, "");
    EXPECT_EQ(readFile(folder_ / "views.json").rfind(R"({"activity":{"state":"active")", 0), 0u);

    const Outcome one = run("render clock.json --format svg --presentation minimal -o minimal.svg");
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(readFile(folder_ / "minimal.svg").rfind("<svg", 0), 0u);

    const Outcome every = run("render clock.json --format svg --at +1m -o pictures");
    ASSERT_EQ(every.status, 0) << every.err;
    EXPECT_NE(every.err.find("made the folder pictures for the svg pictures"), std::string::npos)
        << every.err;
    for (const char* name :
         {"lockScreen", "expanded", "compact", "minimal", "expandedLeading", "expandedTrailing",
          "expandedBottom", "compactLeading", "compactTrailing", "island", "watch", "carPlay", "standBy"})
        EXPECT_TRUE(fs::exists(folder_ / "pictures" / (std::string(name) + ".svg"))) << name;
    const Outcome again = run("render clock.json --format svg --at +1m -o pictures");
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.err.find("made the folder"), std::string::npos) << "the folder was there already";
}

// What a command wrote to standard output and could not be written is said, with the reason, and fails.
TEST_F(CommandLine, SaysWhenStandardOutputCannotBeWritten) {
    for (const char* arguments :
         {"check clock.json", "check --format text clock.json", "render clock.json --at +1m",
          "render clock.json --at +1m --format svg --presentation minimal", "intent StopRecordingIntent",
          "--help", "render --help", "--version"}) {
        SCOPED_TRACE(arguments);
        const Outcome result = run(std::string(arguments) + " >/dev/full");
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err,
                  "tessary-live-activity: cannot write standard output: No space left on device\n");
    }
}

// Status 2 is for usage errors only: a file that cannot be read or written gives 1, saying why.
TEST_F(CommandLine, AFileThatCannotBeReadOrWrittenGivesStatusOne) {
    const struct {
        const char* arguments;
        const char* error;
    } cases[] = {
        {"render missing.json", "tessary-live-activity: missing.json: No such file or directory"},
        {"render clock.json --at +1m -o nowhere/views.txt",
         "tessary-live-activity: cannot write nowhere/views.txt: No such file or directory"},
        {"render clock.json --at +1m --format svg -o clock.json/pictures",
         "tessary-live-activity: cannot write clock.json/pictures: Not a directory"},
        {"demo -o clock.json/gallery clock.json",
         "tessary-live-activity: cannot write clock.json/gallery: Not a directory"},
        {"check missing.json", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome result = run(c.arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
    }
}

// A file name, a moment or a presentation is quoted in a message as the terminal should show it, not as it
// would act on it.
TEST_F(CommandLine, MessagesEscapeWhatTheyQuote) {
    write("bad\x1b[2J\xff.json", R"({"attributesType":"ClockActivityAttributes"})");
    const struct {
        const char* arguments;
        const char* escaped;
    } cases[] = {
        {"render 'bad\x1b[2J\xff.json'", "bad\\u{1b}[2J\\x{ff}.json: {"},
        {"render 'gone\x1b.json'", "gone\\u{1b}.json: No such file or directory"},
        {"render clock.json --at '\x1b[2J'", "--at \"\\u{1b}[2J\""},
        {"render clock.json --format svg --presentation '\xe2\x80\xae'", "\"\\u{202e}\""},
        {"demo -o gallery 'bad\x1b[2J\xff.json'", "bad\\u{1b}[2J\\x{ff}.json: does not decode"},
        {"render clock.json --at +1m --format svg -o 'pictures\x1b'", "made the folder pictures\\u{1b} "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome result = run(c.arguments);
        EXPECT_NE(result.err.find(c.escaped), std::string::npos) << result.err;
        for (const char* raw : {"\x1b", "\xff", "\u202e"})
            EXPECT_EQ(result.err.find(raw), std::string::npos) << result.err;
    }
}

// A person at a terminal is told which moment `render` drew when --at names none, and gets no PNG bytes
// there; a pipe gets the PNG.
TEST_F(CommandLine, OnATerminal) {
    const Outcome png = tessary::testing_support::runToolOnTerminal(
        "render clock.json --format png --presentation minimal --at +1m", folder_);
    EXPECT_EQ(png.status, 2);
    EXPECT_EQ(png.out.find("PNG"), std::string::npos);
    EXPECT_NE(png.out.find("tessary-live-activity: --format png is binary and standard output is a terminal: "
                           "give -o FILE"),
              std::string::npos)
        << png.out;
    const Outcome piped = run("render clock.json --format png --presentation minimal --at +1m");
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.out.rfind("\x89PNG", 0), 0u);

    const Outcome now = tessary::testing_support::runToolOnTerminal(
        "render clock.json --presentation minimal >/dev/null", folder_);
    EXPECT_EQ(now.status, 0);
    EXPECT_TRUE(std::regex_match(
        now.out, std::regex(R"(tessary-live-activity: drawn now, at 2\d{3}-\d\d-\d\dT[0-9:.]+Z, )"
                            R"(\+\d+h(\d+m)?(\d+s)? from the activity's start )"
                            R"(\(2025-12-17T08:52:01Z\); --at names another moment, e.g. --at \+5m\n)")))
        << now.out;
    EXPECT_EQ(tessary::testing_support::runToolOnTerminal(
                  "render clock.json --presentation minimal --at +1m >/dev/null", folder_)
                  .out,
              "");
}

} // namespace
