#include "host/input/activity_input.h"

#include "host/input/activity_file.h"
#include "host/input/decoded_activity.h"

namespace tessary::host::input {

using foundation::DecodingError;
using lifecycle::ActivityState;

ActivityInput ActivityInput::read(std::string_view bytes) {
    foundation::JsonParser parser;
    ActivityInput input;
    try {
        input.kind_ = inputKind(bytes, parser);
    } catch (const DecodingError& error) {
        throw InputError(error, std::nullopt);
    }

    if (input.kind_ == InputKind::activityFile) {
        try {
            const auto file = ActivityFile::read(parser.parse(bytes));
            auto decoded = decodeActivity(file, {.requireBothHalves = true});
            input.type_ = decoded.type;
            input.attributes_ = std::move(decoded.attributes);
            input.contentState_ = std::move(decoded.contentState);
            input.staleFlag_ = file.staleFlag;
            input.staleDate_ = file.staleDate;
            input.relevanceScore_ = file.relevanceScore;
            input.start_ = file.startedAt();
        } catch (const DecodingError& error) {
            throw InputError(error, std::nullopt);
        }
        return input;
    }

    // A lone payload is read as a timeline of one line: its life begins with its start.
    const bool isTimeline = input.kind_ == InputKind::timeline;
    const auto lines = isTimeline ? timelineLines(bytes) : std::vector<TimelineLine>{{1, bytes}};
    input.entries_ = readTimeline(lines, nullptr, true, parser);
    for (const TimelineEntry& entry : input.entries_)
        if (entry.error)
            throw InputError(*entry.error, isTimeline ? std::optional(entry.line) : std::nullopt);
    input.life_ = lifeOf(input.entries_);
    input.start_ = input.life_->life.startedAt();
    return input;
}

activity::ActivityViews ActivityInput::viewsOf(std::size_t event, bool isStale,
                                               const activity::TupleWidget& bundle) const {
    const DecodedPush& start = *entries_[life_->entryOf.front()].push;
    const DecodedPush& shown = *entries_[life_->entryOf[event]].push;
    return start.type->views(bundle, *start.attributes, *shown.contentState, isStale);
}

ShownActivity ActivityInput::at(foundation::Date moment, bool forceStale,
                                const activity::TupleWidget& bundle) const {
    ShownActivity shown;
    if (!life_) {
        shown.isStale = forceStale || ActivityFile::staleAt(staleFlag_, staleDate_, moment);
        shown.state = shown.isStale ? ActivityState::stale : ActivityState::active;
        shown.views = type_->views(bundle, *attributes_, *contentState_, shown.isStale);
        return shown;
    }
    const lifecycle::Shown seen = life_->life.at(moment);
    shown.state = seen.state;
    if (!seen.content)
        return shown;
    shown.isStale = seen.isStale || forceStale;
    if (shown.isStale && shown.state == ActivityState::active)
        shown.state = ActivityState::stale;
    shown.line = entries_[life_->entryOf[*seen.content]].line;
    shown.views = viewsOf(*seen.content, shown.isStale, bundle);
    return shown;
}

std::string ActivityInput::decisionLabel(foundation::Date moment) const {
    if (life_)
        return {};
    return type_->decisionLabel(*attributes_, *contentState_,
                                ActivityFile::staleAt(staleFlag_, staleDate_, moment));
}

} // namespace tessary::host::input
