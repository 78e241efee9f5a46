#pragma once

#include <chrono>
#include <event2/event.h>
#include <gtest/gtest.h>
#include <thread>

namespace tessary::host::phone::testing {

// Turns the loop on this thread until `done` holds; fails the test after ten seconds.
template <class Done> void runUntil(event_base* base, Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        event_base_loop(base, EVLOOP_NONBLOCK);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(done()) << "the loop did not get there in ten seconds";
}

} // namespace tessary::host::phone::testing
