#include "host/phone/state_folder.h"

#include "host/input/activity_types.h"
#include "host/phone/random_token.h"
#include "platform/foundation/json_document.h"
#include "platform/foundation/json_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace tessary::host::phone {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view tokensName = "tokens.json";
constexpr std::string_view temporaryPrefix = ".tokens-";

[[noreturn]] void fail(const fs::path& path, std::string_view what) {
    throw std::runtime_error(path.string() + ": " + std::string(what) + ": " + std::strerror(errno));
}

std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail(path, "cannot be read");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return std::move(bytes).str();
}

void truncateTo(const fs::path& path, std::size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(size)) != 0 || ::fdatasync(fd) != 0) {
        if (fd >= 0)
            ::close(fd);
        fail(path, "cannot be cut");
    }
    ::close(fd);
}

std::vector<std::string> lines(std::string_view bytes) {
    std::vector<std::string> all;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        all.emplace_back(bytes.substr(0, end));
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    }
    return all;
}

// The bytes the first `count` lines take, line ends included.
std::size_t sizeOf(const std::vector<std::string>& all, std::size_t count) {
    std::size_t size = 0;
    for (std::size_t i = 0; i < count; ++i)
        size += all[i].size() + 1;
    return size;
}

void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        if (fd >= 0)
            ::close(fd);
        fail(folder, "cannot be synced");
    }
    ::close(fd);
}

// Replaces `root/name` whole: a reader sees the old file or the new one, never a part.
void replaceFile(const fs::path& root, std::string_view name, std::string_view bytes) {
    const fs::path temporary = root / (std::string(temporaryPrefix) + randomHexToken(16) + ".tmp");
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        fail(temporary, "cannot be made");
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const ssize_t written = ::write(fd, rest.data(), rest.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0) {
            ::close(fd);
            ::unlink(temporary.c_str());
            fail(temporary, "cannot be written");
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        ::unlink(temporary.c_str());
        fail(temporary, "cannot be synced");
    }
    if (::rename(temporary.c_str(), (root / name).c_str()) != 0) {
        ::unlink(temporary.c_str());
        fail(root / name, "cannot be replaced");
    }
    syncFolder(root);
}

double firstArrivalMs(const StoredActivity& activity, foundation::JsonParser& parser) {
    try {
        simdjson::dom::element document = parser.parse(activity.received.front());
        double ms = 0;
        if (document["receivedAt"].get_double().get(ms) == simdjson::SUCCESS)
            return ms;
    } catch (const foundation::DecodingError&) {
    }
    return 0;
}

} // namespace

std::size_t cutTornLastLine(const fs::path& file) {
    const std::string bytes = readWhole(file);
    const std::size_t end = bytes.rfind('\n');
    const std::size_t keep = end == std::string::npos ? 0 : end + 1;
    if (keep == bytes.size())
        return 0;
    truncateTo(file, keep);
    return bytes.size() - keep;
}

StateFolder::StateFolder(fs::path root) : root_(std::move(root)) {
    std::error_code error;
    fs::create_directories(root_ / "timelines", error);
    if (!error)
        fs::create_directories(root_ / "received", error);
    if (error)
        throw std::runtime_error(root_.string() + ": cannot be made: " + error.message());
    for (const auto& entry : fs::directory_iterator(root_))
        if (entry.path().filename().string().starts_with(temporaryPrefix))
            fs::remove(entry.path(), error);
    openTokens();
    if (const fs::path log = pathOf(PhoneFile::log, {}); fs::exists(log))
        if (const std::size_t cut = cutTornLastLine(log))
            repairs_.push_back("log.jsonl: cut a last line without its line end (" + std::to_string(cut)
                               + " bytes)");
    openActivities();
}

fs::path StateFolder::pathOf(PhoneFile file, std::string_view activityId) const {
    return fileName(file, activityId);
}

std::string StateFolder::fileName(PhoneFile file, std::string_view activityId) const {
    std::string name = root_.native();
    if (!name.ends_with('/'))
        name += '/';
    switch (file) {
    case PhoneFile::timeline:
        return name.append("timelines/").append(activityId).append(".jsonl");
    case PhoneFile::received:
        return name.append("received/").append(activityId).append(".jsonl");
    case PhoneFile::log:
        break;
    }
    return name.append("log.jsonl");
}

void StateFolder::openTokens() {
    const fs::path path = root_ / tokensName;
    if (fs::exists(path)) {
        try {
            const auto document = foundation::JsonDocument::parse(readWhole(path));
            const auto tokens = foundation::JsonDecoder(document.root(), nullptr).keyed();
            static constexpr foundation::CodingPathLink tokensLink{nullptr, "pushToStartTokens"};
            const auto byType = tokens.nested("pushToStartTokens", tokensLink).keyed();
            for (const auto field : byType.object())
                tokens_.emplace(std::string(field.key), std::string(byType.decodeString(field.key)));
        } catch (const foundation::DecodingError& error) {
            throw std::runtime_error(path.string() + ": " + error.what());
        }
    }
    bool made = false;
    for (const input::ActivityType* type : input::activityTypes())
        if (!tokens_.contains(type->typeName)) {
            tokens_.emplace(std::string(type->typeName), randomHexToken());
            made = true;
        }
    if (!made)
        return;
    std::string json;
    {
        foundation::JsonWriter writer(json);
        writer.beginObject().key("pushToStartTokens").beginObject();
        for (const auto& [typeName, token] : tokens_)
            writer.member(typeName, token);
        writer.endObject().endObject();
    }
    json += '\n';
    replaceFile(root_, tokensName, json);
}

void StateFolder::openActivities() {
    for (const auto& entry : fs::directory_iterator(root_ / "timelines")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".jsonl")
            continue;
        const std::string id = entry.path().stem().string();
        const fs::path timelinePath = pathOf(PhoneFile::timeline, id);
        const fs::path receivedPath = pathOf(PhoneFile::received, id);
        if (!fs::exists(receivedPath)) {
            repairs_.push_back("timelines/" + id + ".jsonl has no received/" + id + ".jsonl: left aside");
            continue;
        }
        for (const fs::path& path : {timelinePath, receivedPath})
            if (const std::size_t cut = cutTornLastLine(path))
                repairs_.push_back(fs::relative(path, root_).string()
                                   + ": cut a last line without its line end (" + std::to_string(cut)
                                   + " bytes)");
        StoredActivity stored{id, lines(readWhole(timelinePath)), lines(readWhole(receivedPath))};
        const std::size_t common = std::min(stored.timeline.size(), stored.received.size());
        if (common == 0) {
            fs::remove(timelinePath);
            fs::remove(receivedPath);
            repairs_.push_back("activity " + id + " held no answered line: its files were removed");
            continue;
        }
        for (auto [path, all] :
             {std::pair{timelinePath, &stored.timeline}, std::pair{receivedPath, &stored.received}})
            if (all->size() > common) {
                repairs_.push_back(fs::relative(path, root_).string() + ": cut "
                                   + std::to_string(all->size() - common)
                                   + " line(s) the file beside it lacks, of a push never answered");
                truncateTo(path, sizeOf(*all, common));
                all->resize(common);
            }
        activities_.push_back(std::move(stored));
    }
    foundation::JsonParser parser;
    std::vector<std::pair<double, std::size_t>> order;
    for (std::size_t i = 0; i < activities_.size(); ++i)
        order.emplace_back(firstArrivalMs(activities_[i], parser), i);
    std::ranges::sort(order);
    std::vector<StoredActivity> sorted;
    for (const auto& [ms, i] : order)
        sorted.push_back(std::move(activities_[i]));
    activities_ = std::move(sorted);
}

} // namespace tessary::host::phone
