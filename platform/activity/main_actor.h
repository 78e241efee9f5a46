#pragma once

#include <functional>
#include <type_traits>

namespace tessary::activity {

// The host's main actor: the thread that runs the host's loop. Work isolated to it runs there; a
// call from any other thread is handed to the loop and waited for.
class MainActor {
public:
    // Makes the calling thread the main actor (the host's loop does this when it starts). Until a
    // thread is adopted, the first thread that runs work on the main actor becomes it.
    static void adoptCurrentThread();
    [[nodiscard]] static bool isCurrent();

    // Runs `work` on the main actor and returns when it has run.
    static void run(const std::function<void()>& work);
    template <class F>
    requires(!std::is_void_v<std::invoke_result_t<F>>) static auto run(F work) -> std::invoke_result_t<F> {
        if (isCurrent())
            return work();
        decltype(work()) result{};
        run(std::function<void()>([&] { result = work(); }));
        return result;
    }

    // Runs the work handed over from other threads; the loop calls this between requests.
    static void drain();
};

} // namespace tessary::activity
