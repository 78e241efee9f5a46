#pragma once

#include "host/phone/phone_model.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::host::phone {

// The phone's state folder:
//   tokens.json                {"pushToStartTokens": {"<attributes type>": "<hex>", ...}}
//   timelines/<id>.jsonl       each activity's timeline, as check, render and demo read it
//   received/<id>.jsonl        one line per line of the timeline: how it came and when
//   log.jsonl                  every push and app call with its answer, verdict and warnings; a push that
//                              no timeline holds is kept whole here
// Lines are appended whole, ending with a line end; opening the folder cuts what a crash can leave: a
// last line without its line end, and lines of a timeline or of the file beside it that the other lacks
// (their push was never answered).
class StateFolder {
public:
    // Opens the folder, making it and the push-to-start token of each activity type it lacks; tokens.json
    // is replaced by renaming a file made beside it under an unpredictable name. Throws
    // std::runtime_error when the folder or tokens.json cannot be used.
    explicit StateFolder(std::filesystem::path root);

    [[nodiscard]] const std::filesystem::path& root() const { return root_; }
    [[nodiscard]] const PushToStartTokens& pushToStartTokens() const { return tokens_; }
    // Every activity the folder holds, in the order they started (their first arrival).
    [[nodiscard]] const std::vector<StoredActivity>& activities() const { return activities_; }
    // What opening the folder had to repair or leave aside, one sentence each.
    [[nodiscard]] const std::vector<std::string>& repairs() const { return repairs_; }

    [[nodiscard]] std::filesystem::path pathOf(PhoneFile file, std::string_view activityId) const;
    // pathOf's name as a plain string, made without splitting a path into its components.
    [[nodiscard]] std::string fileName(PhoneFile file, std::string_view activityId) const;

private:
    void openTokens();
    void openActivities();

    std::filesystem::path root_;
    PushToStartTokens tokens_;
    std::vector<StoredActivity> activities_;
    std::vector<std::string> repairs_;
};

// Cuts a last line that has no line end from the file; returns how many bytes it cut. Throws
// std::runtime_error when the file cannot be read or cut.
std::size_t cutTornLastLine(const std::filesystem::path& file);

} // namespace tessary::host::phone
