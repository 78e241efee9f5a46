#include "host/lifecycle/dropped_push.h"

#include <gtest/gtest.h>

namespace tessary::lifecycle {
namespace {

using foundation::Date;

const Date at = Date::fromUnixTime(1766000000);

TEST(DroppedPush, WhatNeverReachesTheActivity) {
    const struct {
        const char* name;
        EventKind kind;
        std::size_t bytes;
        bool hasAlert;
        std::optional<double> staleAfterArrival; // seconds
        std::optional<DroppedBecause> expected;
    } cases[] = {
        {"a start with an alert and a stale date to come", EventKind::start, 400, true, 60, std::nullopt},
        {"a start without a stale date", EventKind::start, 400, true, std::nullopt, std::nullopt},
        {"a payload of exactly 4096 bytes", EventKind::update, 4096, false, std::nullopt, std::nullopt},
        {"an update over 4096 bytes", EventKind::update, 4097, false, std::nullopt, DroppedBecause::tooLarge},
        {"an end over 4096 bytes", EventKind::end, 5000, true, std::nullopt, DroppedBecause::tooLarge},
        {"a start over 4096 bytes, without an alert", EventKind::start, 4097, false, std::nullopt,
         DroppedBecause::tooLarge},
        {"a start without an alert", EventKind::start, 400, false, 60, DroppedBecause::startWithoutAlert},
        {"an update without an alert", EventKind::update, 400, false, std::nullopt, std::nullopt},
        {"a start stale as it arrives", EventKind::start, 400, true, 0, DroppedBecause::startedStale},
        {"a start stale before it arrives", EventKind::start, 400, true, -60, DroppedBecause::startedStale},
        {"an update stale as it arrives", EventKind::update, 400, false, -60, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PushEvent event{.kind = c.kind,
                              .timestamp = at,
                              .staleDate = c.staleAfterArrival
                                               ? std::optional(at.addingTimeInterval(*c.staleAfterArrival))
                                               : std::nullopt};
        EXPECT_EQ(droppedBecause(event, {.payloadBytes = c.bytes, .hasAlert = c.hasAlert, .arrivedAt = at}),
                  c.expected);
    }
}

} // namespace
} // namespace tessary::lifecycle
