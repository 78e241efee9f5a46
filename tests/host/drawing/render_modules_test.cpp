// Which drawing libraries each use of the executable loads: the extension process none, SVG and the
// gallery HarfBuzz but no rasteriser, PNG cairo as well. Read from the dynamic loader's own report.
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

// The shared objects a command line loads, as the dynamic loader names them ("file=libcairo.so.2 ...").
std::string loadedLibraries(const std::string& arguments, const std::string& input = "/dev/null") {
    const std::string command = "cd '" TESSARY_SOURCE_DIR "' && LD_DEBUG=files '" TESSARY_EXECUTABLE "' "
                                + arguments + " < " + input + " 2>&1 >/dev/null | grep -o 'file=[^ ]*'";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    std::size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, count);
    ::pclose(pipe);
    return output;
}

TEST(RenderModules, EachUseLoadsOnlyWhatItDrawsWith) {
    const std::string out = ::testing::TempDir() + "tessary-render-modules";
    const struct {
        const char* name;
        std::string arguments;
        std::string input;
        bool harfBuzz;
        bool cairo;
    } cases[] = {
        {"extension process", "", "examples/requests.jsonl", false, false},
        {"render text", "render examples/clock-timer-running.json --at +1m", "/dev/null", false, false},
        {"render svg", "render examples/clock-timer-running.json --at +1m --format svg -o " + out + "-svg",
         "/dev/null", true, false},
        {"demo", "demo -o " + out + "-gallery examples/clock-timer-running.json", "/dev/null", true, false},
        {"render png", "render examples/clock-timer-running.json --at +1m --format png -o " + out + "-png",
         "/dev/null", true, true},
    };
    for (const auto& c : cases) {
        const std::string loaded = loadedLibraries(c.arguments, c.input);
        ASSERT_NE(loaded.find("file=libstdc++"), std::string::npos) << c.name << ": no loader report\n"
                                                                    << loaded;
        EXPECT_EQ(loaded.find("libharfbuzz") != std::string::npos, c.harfBuzz) << c.name << "\n" << loaded;
        EXPECT_EQ(loaded.find("libcairo") != std::string::npos, c.cairo) << c.name << "\n" << loaded;
        EXPECT_EQ(loaded.find("librsvg"), std::string::npos) << c.name;
        EXPECT_EQ(loaded.find("libpango"), std::string::npos) << c.name;
    }
    for (const char* written : {"-svg", "-gallery", "-png"})
        std::filesystem::remove_all(out + written);
}

} // namespace
