// `render --format png`: the scale asked for, every presentation into a folder, refusals that write nothing.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

int run(const std::string& arguments) {
    const std::string command =
        "cd '" TESSARY_SOURCE_DIR "' && '" TESSARY_EXECUTABLE "' " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A PNG file's width and height from its header; zeros when it is not a PNG.
std::pair<unsigned, unsigned> pngSize(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    unsigned char header[24] = {};
    file.read(reinterpret_cast<char*>(header), sizeof header);
    if (!file || std::string(reinterpret_cast<char*>(header + 1), 3) != "PNG")
        return {0, 0};
    const auto word = [&](int at) {
        return unsigned{header[at]} << 24 | unsigned{header[at + 1]} << 16 | unsigned{header[at + 2]} << 8
               | unsigned{header[at + 3]};
    };
    return {word(16), word(20)};
}

class RenderPngCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder per test: ctest runs them at once.
        folder_ = fs::path(::testing::TempDir())
                  / (std::string("tessary-render-png-")
                     + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path folder_;
};

TEST_F(RenderPngCommand, DrawsAtTheScaleAskedThreeByDefault) {
    const std::string minimal = "render examples/clock-timer-running.json --at +1m --presentation minimal "
                                "--format png -o ";
    for (const auto& [scale, side] :
         {std::pair{"", 110u}, {" --scale 1", 37u}, {" --scale 2", 73u}, {" --scale 3", 110u}}) {
        const fs::path file = folder_ / "minimal.png";
        ASSERT_EQ(run(minimal + file.string() + scale), 0) << scale;
        EXPECT_EQ(pngSize(file), std::pair(side, side)) << scale;
    }
    ASSERT_EQ(run("render examples/recording-recording.json --at +1m --format png --scale 2 -o "
                  + (folder_ / "all").string()),
              0);
    EXPECT_EQ(pngSize(folder_ / "all" / "lockScreen.png").first, 742u); // 371 points on the 393-pt phone
    EXPECT_EQ(pngSize(folder_ / "all" / "expanded.png").first, 742u);
    EXPECT_EQ(pngSize(folder_ / "all" / "compact.png").second, 73u);
    EXPECT_EQ(pngSize(folder_ / "all" / "minimal.png"), std::pair(73u, 73u));
}

TEST_F(RenderPngCommand, RefusesOtherScalesAndWritesNothing) {
    for (const char* scale : {"0", "4", "2.5", "x"}) {
        const fs::path file = folder_ / "refused.png";
        EXPECT_EQ(run("render examples/clock-timer-running.json --presentation minimal --format png --scale "
                      + std::string(scale) + " -o " + file.string()),
                  2)
            << scale;
        EXPECT_FALSE(fs::exists(file)) << scale;
    }
}

} // namespace
