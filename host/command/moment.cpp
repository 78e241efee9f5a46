#include "host/command/moment.h"

#include <charconv>
#include <cmath>
#include <string>

namespace tessary::host::command {
namespace {

std::optional<double> parseOffsetSeconds(std::string_view text) {
    if (text.size() < 3 || (text[0] != '+' && text[0] != '-'))
        return std::nullopt;
    const double sign = text[0] == '-' ? -1.0 : 1.0;
    text.remove_prefix(1);
    double total = 0;
    int lastUnit = 0; // units must come in the order h, m, s, each at most once
    while (!text.empty()) {
        double amount = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), amount);
        if (error != std::errc() || end == text.data() + text.size() || !std::isfinite(amount) || amount < 0)
            return std::nullopt;
        const char unit = *end;
        const int rank = unit == 'h' ? 1 : unit == 'm' ? 2 : unit == 's' ? 3 : 0;
        if (rank <= lastUnit)
            return std::nullopt;
        lastUnit = rank;
        total += amount * (unit == 'h' ? 3600.0 : unit == 'm' ? 60.0 : 1.0);
        text.remove_prefix(static_cast<std::size_t>(end - text.data()) + 1);
    }
    return sign * total;
}

// A moment named by the life ("end", "stale+1m"): its name and what follows it.
struct NamedMoment {
    std::string_view name;
    std::string_view offset;
};

std::optional<NamedMoment> namedMoment(std::string_view text) {
    for (const std::string_view name : {"start", "end", "dismissal", "stale"})
        if (text.starts_with(name)
            && (text.size() == name.size() || text[name.size()] == '+' || text[name.size()] == '-'))
            return NamedMoment{name, text.substr(name.size())};
    return std::nullopt;
}

std::optional<foundation::Date> anchor(std::string_view name, const LifeMoments& life) {
    if (name == "end")
        return life.end;
    if (name == "dismissal")
        return life.dismissal;
    if (name == "stale")
        return life.stale;
    return life.start;
}

// The moment the text names, whether or not it lies in the years 0001 to 9999 (it may be infinite).
std::optional<foundation::Date> anyMoment(std::string_view text, const LifeMoments& life) {
    if (const auto named = namedMoment(text)) {
        const auto from = anchor(named->name, life);
        if (!from)
            return std::nullopt;
        if (named->offset.empty())
            return from;
        const auto offset = parseOffsetSeconds(named->offset);
        return offset ? std::optional(from->addingTimeInterval(*offset)) : std::nullopt;
    }
    if (auto offset = parseOffsetSeconds(text))
        return life.start.addingTimeInterval(*offset);
    double seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (!text.empty() && error == std::errc() && end == text.data() + text.size() && std::isfinite(seconds))
        return foundation::Date(seconds);
    return foundation::Date::fromISO8601(text);
}

bool inRange(foundation::Date moment) {
    const double seconds = moment.timeIntervalSinceReferenceDate();
    return seconds >= earliestMomentSince2001 && seconds <= latestMomentSince2001; // false for NaN
}

} // namespace

LifeMoments momentsOf(const input::ActivityInput& input) {
    LifeMoments moments{.start = input.start(), .stale = input.staleFrom()};
    if (const input::TimelineLife* life = input.life()) {
        moments.end = life->life.endedAt();
        moments.dismissal = life->life.dismissedAt();
    }
    return moments;
}

std::optional<foundation::Date> parseMoment(std::string_view text, const LifeMoments& life) {
    const auto moment = anyMoment(text, life);
    if (moment && !inRange(*moment))
        return std::nullopt;
    return moment;
}

std::string offsetText(double seconds) {
    const double whole = std::round(std::abs(seconds));
    if (!std::isfinite(whole))
        return seconds < 0 ? "-inf" : "+inf";
    const auto hours = static_cast<long long>(whole / 3600);
    const auto rest = static_cast<long long>(whole - static_cast<double>(hours) * 3600);
    std::string text = seconds < 0 && whole > 0 ? "-" : "+";
    if (hours > 0)
        text += std::to_string(hours) + "h";
    if (rest / 60 > 0)
        text += std::to_string(rest / 60) + "m";
    if (rest % 60 > 0 || whole == 0)
        text += std::to_string(rest % 60) + "s";
    return text;
}

std::optional<foundation::Date> parseMoment(std::string_view text, foundation::Date start) {
    return parseMoment(text, LifeMoments{.start = start});
}

std::string momentProblem(std::string_view text, const LifeMoments& life) {
    if (const auto named = namedMoment(text); named && !anchor(named->name, life)) {
        if (named->name == "stale")
            return "the content shown never turns stale";
        return "the activity has no " + std::string(named->name)
               + " to count from (an activity file never ends, and one the phone never shows has none)";
    }
    const auto moment = anyMoment(text, life);
    if (!moment)
        return "not an ISO 8601 instant, seconds since 2001-01-01, an offset such as +5m, +1h30m, -10s from "
               "the start, or one from the end, the dismissal or the first stale content such as end+5h, "
               "dismissal-1m, stale+1m";
    if (!inRange(*moment))
        return "outside the years 0001 to 9999";
    return {};
}

std::string momentProblem(std::string_view text, foundation::Date start) {
    return momentProblem(text, LifeMoments{.start = start});
}

} // namespace tessary::host::command
