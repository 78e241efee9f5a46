// The phone command as a push server and a person meet it: started on free ports with a scratch state
// folder, pushed to with curl over TLS and over cleartext HTTP/2 with provider tokens from
// `provider-token`, listed through the app interface, stopped by a signal and started again.
#include "tests/host/tool_run.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <simdjson.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string fileText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// `tessary-live-activity ARGUMENTS...` running in the background: its standard output read line by line,
// its standard error kept in a file. Killed if still running when destroyed.
class RunningTool {
public:
    RunningTool(const std::vector<std::string>& arguments, const fs::path& errors) : errors_(errors) {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        std::vector<std::string> words{TESSARY_EXECUTABLE};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        const int failed = posix_spawn(&pid_, TESSARY_EXECUTABLE, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        out_ = out[0];
        if (failed != 0)
            throw std::runtime_error("cannot run " TESSARY_EXECUTABLE);
    }
    ~RunningTool() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(out_);
    }
    RunningTool(const RunningTool&) = delete;
    RunningTool& operator=(const RunningTool&) = delete;

    // The next line of standard output, without its line end; empty when none comes in 20 seconds or the
    // process ends first.
    std::string line() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::size_t end;
        while ((end = buffer_.find('\n')) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd ready{out_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0)
                return {};
            char chunk[4096];
            const ssize_t got = ::read(out_, chunk, sizeof chunk);
            if (got <= 0)
                return {};
            buffer_.append(chunk, static_cast<std::size_t>(got));
        }
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
    }
    // Sends `signal` and waits up to 20 seconds: the exit status, or -1 when a signal ended the process.
    int stop(int signal) {
        ::kill(pid_, signal);
        return wait();
    }
    int wait() {
        int status = 0;
        for (int i = 0; i < 200; ++i) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return -2;
    }
    [[nodiscard]] std::string errors() const { return fileText(errors_); }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    fs::path errors_;
    std::string buffer_;
};

// Standard output of a shell command.
std::string shell(const std::string& command) {
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    ::pclose(pipe);
    return out;
}

std::string text(simdjson::dom::element element) {
    return std::string(std::string_view(element));
}

// Now, in whole seconds since 1970, `ahead` seconds on (or back): the start is stamped a few seconds back,
// so that an update stamped now is later than it even within the same second.
std::string since1970(int ahead = 0) {
    return std::to_string(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count()
        + ahead);
}
std::string since2001() {
    return std::to_string(std::stoll(since1970()) - 978307200);
}

class PhoneCommand : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("tessary-phone-command-test-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::unique_ptr<RunningTool> phone(const std::string& state, std::vector<std::string> more = {}) {
        std::vector<std::string> arguments{
            "phone", "--state", (folder_ / state).string(), "--push", "127.0.0.1:0", "--page", "127.0.0.1:0"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return std::make_unique<RunningTool>(arguments, folder_ / (state + ".stderr"));
    }
    // A push with curl: its HTTP status. `how` is curl's protocol options.
    std::string push(const std::string& how, std::string_view url, std::string_view token,
                     const std::string& jwt, const std::string& body) const {
        std::ofstream(folder_ / "payload.json") << body;
        return shell(
            "curl -s -o /dev/null -w '%{http_code}' " + how + " '" + std::string(url) + "/3/device/"
            + std::string(token) + "' -H 'authorization: bearer " + jwt
            + "' -H 'apns-topic: app.tessary.push-type.liveactivity' -H 'apns-push-type: liveactivity' "
              "--data-binary @'"
            + (folder_ / "payload.json").string() + "'");
    }

    fs::path folder_;
    simdjson::dom::parser parser_;
};

const std::string recordingState = R"({"phase":"recording","startedAt":)";

TEST_F(PhoneCommand, ListensIsPushedToStopsOnASignalAndResumes) {
    const fs::path state = folder_ / "state";
    std::string keyId, teamId, tokens, id, updateToken;
    {
        auto running = phone("state");
        const std::string line = running->line();
        ASSERT_FALSE(line.empty()) << running->errors();
        EXPECT_EQ(fileText(state / "phone.json"), line + "\n");
        const auto summary = parser_.parse(line).value();
        const std::string pushUrl = text(summary["push"]), page = text(summary["page"]);
        EXPECT_TRUE(pushUrl.starts_with("https://127.0.0.1:")) << pushUrl;
        EXPECT_TRUE(page.starts_with("http://127.0.0.1:") && page.ends_with("/")) << page;
        EXPECT_EQ(std::string_view(summary["bundleId"]), "app.tessary");
        EXPECT_EQ(std::string_view(summary["topic"]), "app.tessary.push-type.liveactivity");
        keyId = text(summary["keyId"]);
        teamId = text(summary["teamId"]);
        EXPECT_EQ(keyId.size(), 10u);
        EXPECT_EQ(std::string_view(summary["keyFile"]), (state / ("AuthKey_" + keyId + ".p8")).string());
        EXPECT_EQ(fs::status(state / ("AuthKey_" + keyId + ".p8")).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(std::string_view(summary["certificateFile"]), (state / "certificate.pem").string());
        tokens = simdjson::minify(summary["pushToStartTokens"]);
        const std::string recordingToken = text(summary["pushToStartTokens"]["RecordingActivityAttributes"]);
        EXPECT_EQ(recordingToken.size(), 64u);

        // Tokens are always required; one from provider-token, signed with the folder's key, is taken.
        const std::string start =
            R"({"aps":{"timestamp":)" + since1970(-5)
            + R"(,"event":"start","attributes-type":"RecordingActivityAttributes",)"
              R"("attributes":{"noteName":"Lecture","noteID":"n1"},"content-state":)"
            + recordingState + since2001()
            + R"(,"statusText":"Recording","stopTitle":"Stop"},"alert":{"title":"Lecture",)"
              R"("body":"Recording"},"input-push-token":1}})";
        const std::string tls = "--http2 --cacert '" + (state / "certificate.pem").string() + "'";
        // (Without a body: curl 7.88 over TLS takes the reset that follows an early answer for a failure.)
        EXPECT_EQ(push(tls, pushUrl, recordingToken, "not.a.token", ""), "403");
        const auto token =
            tessary::testing_support::runTool("provider-token --state '" + state.string() + "'");
        ASSERT_EQ(token.status, 0) << token.err;
        const std::string jwt = token.out.substr(0, token.out.find('\n'));
        EXPECT_EQ(push(tls, pushUrl, recordingToken, jwt, start), "200");

        const auto listed =
            parser_.parse(shell("curl -s '" + page + "app/activities'")).value()["activities"];
        ASSERT_EQ(listed.get_array().size(), 1u);
        id = text(listed.at(0)["id"]);
        updateToken = text(listed.at(0)["pushToken"]);
        EXPECT_EQ(std::string_view(listed.at(0)["attributes"]["noteName"]), "Lecture");

        // One phone per state folder; another folder's phone cannot take a port in use, and says so
        // before it says it listens.
        auto twice = phone("state");
        EXPECT_EQ(twice->wait(), 1);
        EXPECT_NE(twice->errors().find("another phone is running on " + state.string()), std::string::npos)
            << twice->errors();
        const std::string port = pushUrl.substr(pushUrl.rfind(':') + 1);
        auto taken = std::make_unique<RunningTool>(
            std::vector<std::string>{"phone", "--state", (folder_ / "other").string(), "--push",
                                     "127.0.0.1:" + port, "--page", "127.0.0.1:0"},
            folder_ / "other.stderr");
        EXPECT_EQ(taken->wait(), 1);
        EXPECT_NE(taken->errors().find("cannot listen on 127.0.0.1:" + port), std::string::npos)
            << taken->errors();
        EXPECT_FALSE(fs::exists(folder_ / "other" / "phone.json"));

        EXPECT_EQ(running->stop(SIGTERM), 0) << running->errors();
    }
    {
        // Started again, in cleartext: the same key, ids and tokens, and the activity where it was.
        auto running = phone("state", {"--cleartext"});
        const std::string line = running->line();
        ASSERT_FALSE(line.empty()) << running->errors();
        const auto summary = parser_.parse(line).value();
        const std::string pushUrl = text(summary["push"]), page = text(summary["page"]);
        EXPECT_TRUE(pushUrl.starts_with("http://127.0.0.1:")) << pushUrl;
        EXPECT_TRUE(summary["certificateFile"].is_null());
        EXPECT_EQ(std::string_view(summary["keyId"]), keyId);
        EXPECT_EQ(std::string_view(summary["teamId"]), teamId);
        EXPECT_EQ(simdjson::minify(summary["pushToStartTokens"]), tokens);

        const auto token =
            tessary::testing_support::runTool("provider-token --state '" + state.string() + "'");
        const std::string jwt = token.out.substr(0, token.out.find('\n'));
        const std::string update = R"({"aps":{"timestamp":)" + since1970()
                                   + R"(,"event":"update","content-state":)"
                                   + R"({"phase":"interrupted","startedAt":)" + since2001()
                                   + R"(,"statusText":"Interrupted","stopTitle":"Stop"}}})";
        EXPECT_EQ(push("--http2-prior-knowledge", pushUrl, updateToken, jwt, update), "200");
        const auto listed =
            parser_.parse(shell("curl -s '" + page + "app/activities'")).value()["activities"];
        ASSERT_EQ(listed.get_array().size(), 1u);
        EXPECT_EQ(std::string_view(listed.at(0)["id"]), id);
        EXPECT_EQ(std::string_view(listed.at(0)["contentState"]["phase"]), "interrupted");

        EXPECT_EQ(running->stop(SIGINT), 0) << running->errors();
        EXPECT_NE(running->errors().find("stopped"), std::string::npos);
    }
}

} // namespace

namespace {

// A state folder or key the phone cannot use stops it before it listens, says why, and leaves the files
// as they were: a key that push servers may hold is never replaced.
TEST_F(PhoneCommand, RefusesWhatItCannotUseAndReplacesNothing) {
    fs::create_directories(folder_ / "unreadable");
    std::ofstream(folder_ / "unreadable" / "provider.json") << "{\"keyId\":";
    fs::create_directories(folder_ / "keyless");
    std::ofstream(folder_ / "keyless" / "provider.json")
        << R"({"keyId":"KEY4567890","teamId":"TEAM567890","keyFile":"AuthKey_KEY4567890.p8"})";
    std::ofstream(folder_ / "file") << "not a folder";
    std::ofstream(folder_ / "key.p8")
        << "-----BEGIN PRIVATE KEY-----\nnot a key\n-----END PRIVATE KEY-----\n";
    const struct {
        std::string state;
        std::vector<std::string> more;
        std::string error;
    } cases[] = {
        {"unreadable", {}, "provider.json is not JSON"},
        {"keyless", {}, "names a signing key that cannot be used"},
        {"file", {}, "Not a directory"},
        {"given",
         {"--key", (folder_ / "key.p8").string(), "--key-id", "KEY4567890", "--team-id", "TEAM567890"},
         "key.p8"},
        {"missing",
         {"--key", (folder_ / "none.p8").string(), "--key-id", "KEY4567890", "--team-id", "TEAM567890"},
         "none.p8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        const std::string before = fileText(folder_ / c.state / "provider.json");
        auto running = phone(c.state, c.more);
        EXPECT_EQ(running->wait(), 1);
        EXPECT_NE(running->errors().find(c.error), std::string::npos) << running->errors();
        EXPECT_EQ(running->line(), "");
        EXPECT_FALSE(fs::exists(folder_ / c.state / "phone.json"));
        EXPECT_EQ(fileText(folder_ / c.state / "provider.json"), before);
    }

    // An address beyond loopback is said before the phone tries it (one of the documentation's
    // addresses, which no interface here holds: nothing listens, nothing is sent).
    RunningTool beyond(
        {"phone", "--state", (folder_ / "beyond").string(), "--push", "192.0.2.1:0", "--page", "127.0.0.1:0"},
        folder_ / "beyond.stderr");
    EXPECT_EQ(beyond.wait(), 1);
    EXPECT_NE(beyond.errors().find("warning: --push 192.0.2.1 is not this machine's loopback"),
              std::string::npos)
        << beyond.errors();
    EXPECT_NE(beyond.errors().find("cannot listen on 192.0.2.1"), std::string::npos) << beyond.errors();
}

} // namespace
