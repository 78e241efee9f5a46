#pragma once

#include "platform/foundation/hasher.h"

#include <compare>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace tessary::foundation {

// A point in time, held as seconds since the platform's reference date, 2001-01-01 00:00:00 UTC.
// Dates compare as instants; a decoded date is always finite.
class Date {
public:
    constexpr Date() = default;
    constexpr explicit Date(double secondsSinceReferenceDate) : seconds_(secondsSinceReferenceDate) {}

    // Seconds between the Unix epoch and the reference date.
    static constexpr double unixEpochOffset = 978307200.0;

    [[nodiscard]] static constexpr Date fromUnixTime(double secondsSince1970) {
        return Date(secondsSince1970 - unixEpochOffset);
    }
    [[nodiscard]] static Date now();
    // Accepts "2026-12-17T19:28:43Z", with optional fractional seconds and a "+hh:mm"/"-hh:mm" offset.
    [[nodiscard]] static std::optional<Date> fromISO8601(std::string_view text);

    [[nodiscard]] constexpr double timeIntervalSinceReferenceDate() const { return seconds_; }
    [[nodiscard]] constexpr double unixTime() const { return seconds_ + unixEpochOffset; }
    // UTC, with milliseconds only when the date has a fraction.
    [[nodiscard]] std::string iso8601() const;

    [[nodiscard]] constexpr Date addingTimeInterval(double seconds) const { return Date(seconds_ + seconds); }

    friend constexpr bool operator==(Date a, Date b) { return a.seconds_ == b.seconds_; }
    friend constexpr std::partial_ordering operator<=>(Date a, Date b) { return a.seconds_ <=> b.seconds_; }

    // The 8 bytes a hasher is fed: the seconds' bits, with -0.0 as 0.0 so that equal instants hash alike.
    [[nodiscard]] std::uint64_t hashWord() const {
        const double value = seconds_ == 0.0 ? 0.0 : seconds_;
        std::uint64_t word;
        std::memcpy(&word, &value, sizeof word);
        return word;
    }
    void hash(Hasher& hasher) const { hasher.combineWord(hashWord()); }

private:
    double seconds_ = 0.0;
};

// A closed range of dates, both ends included; its lower end never lies after its upper end.
struct ClosedDateRange {
    Date lowerBound;
    Date upperBound;
    friend constexpr bool operator==(const ClosedDateRange&, const ClosedDateRange&) = default;
};

} // namespace tessary::foundation
