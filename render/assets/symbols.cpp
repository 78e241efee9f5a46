#include "render/assets/symbols.h"

#include <array>

namespace tessary::render::assets {
namespace {

// "waveform"
constexpr SymbolPath waveform[] = {
    {"M2 35a4.5 4.5 0 0 1 9 0V50a4.5 4.5 0 0 1 -9 0ZM19 22a4.5 4.5 0 0 1 9 0V63a4.5 4.5 0 0 1 -9"
     " 0ZM36 7a4.5 4.5 0 0 1 9 0V78a4.5 4.5 0 0 1 -9 0ZM53 18a4.5 4.5 0 0 1 9 0V67a4.5 4.5 0 0 1"
     " -9 0ZM70 30a4.5 4.5 0 0 1 9 0V55a4.5 4.5 0 0 1 -9 0ZM87 15a4.5 4.5 0 0 1 9 0V70a4.5 4.5 0"
     " 0 1 -9 0ZM104 33a4.5 4.5 0 0 1 9 0V52a4.5 4.5 0 0 1 -9 0Z",
     false},
};
// "pause.fill"
constexpr SymbolPath pauseFill[] = {
    {"M8 2H18a5 5 0 0 1 5 5V73a5 5 0 0 1 -5 5H8a5 5 0 0 1 -5 -5V7a5 5 0 0 1 5 -5ZM44 2H54a5 5 0 "
     "0 1 5 5V73a5 5 0 0 1 -5 5H44a5 5 0 0 1 -5 -5V7a5 5 0 0 1 5 -5Z",
     false},
};
// "stop.fill"
constexpr SymbolPath stopFill[] = {
    {"M18 4H62a14 14 0 0 1 14 14V62a14 14 0 0 1 -14 14H18a14 14 0 0 1 -14 -14V18a14 14 0 0 1 14 "
     "-14Z",
     false},
};
// "checkmark.circle.fill"
constexpr SymbolPath checkmarkCircleFill[] = {
    {"M50 2A48 48 0 1 1 50 98A48 48 0 1 1 50 2ZM23.5 51.5L31.5 43.5L43.5 55.5L68.5 30.5L76.5 38."
     "5L43.5 71.5Z",
     true},
};
// "timer"
constexpr SymbolPath timer[] = {
    {"M50 6A46 46 0 1 1 50 98A46 46 0 1 1 50 6ZM50 14.5A37.5 37.5 0 1 1 50 89.5A37.5 37.5 0 1 1 "
     "50 14.5Z",
     true},
    {"M52.83 49.17L35.83 32.17A4 4 0 0 0 30.17 37.83L47.17 54.83A4 4 0 0 0 52.83 49.17Z", false},
    {"M50 45A7 7 0 1 1 50 59A7 7 0 1 1 50 45Z", false},
    {"M48 0H52a3 3 0 0 1 3 3V11a3 3 0 0 1 -3 3H48a3 3 0 0 1 -3 -3V3a3 3 0 0 1 3 -3Z", false},
};
// "stopwatch"
constexpr SymbolPath stopwatch[] = {
    {"M45 17A44 44 0 1 1 45 105A44 44 0 1 1 45 17ZM45 25.5A35.5 35.5 0 1 1 45 96.5A35.5 35.5 0 1"
     " 1 45 25.5Z",
     true},
    {"M36 0H54a3 3 0 0 1 3 3V6a3 3 0 0 1 -3 3H36a3 3 0 0 1 -3 -3V3a3 3 0 0 1 3 -3ZM40.51 6H49.49"
     "a0.01 0.01 0 0 1 0.01 0.01V19.99a0.01 0.01 0 0 1 -0.01 0.01H40.51a0.01 0.01 0 0 1 -0.01 -0"
     ".01V6.01a0.01 0.01 0 0 1 0.01 -0.01Z",
     false},
    {"M49 61L49 37A4 4 0 0 0 41 37L41 61A4 4 0 0 0 49 61Z", false},
    {"M45 54A7 7 0 1 1 45 68A7 7 0 1 1 45 54Z", false},
    {"M78.83 24.83L85.83 17.83A4 4 0 0 0 80.17 12.17L73.17 19.17A4 4 0 0 0 78.83 24.83Z", false},
};
// "brain.head.profile"
constexpr SymbolPath brainHeadProfile[] = {
    {"M57 3C81 3 97 21 97 44C97 60 88 68 84 76L84 104L42 104L42 92C42 88 39 86 35 86L27 86C21 86"
     " 18 82 18 76L18 68L9 66C6 65 5 62 7 59L16 46C16 22 34 3 57 3ZM38 43a9 9 0 0 1 9 -13a9 9 0 "
     "0 1 16 -3a9 9 0 0 1 15 8a8.5 8.5 0 0 1 -1 16a8.5 8.5 0 0 1 -13 6a9 9 0 0 1 -15 -1a9.5 9.5 "
     "0 0 1 -11 -13Z",
     true},
};

constexpr std::array symbols{
    Symbol{"waveform", 1.15, 0.85, waveform},
    Symbol{"pause.fill", 0.62, 0.8, pauseFill},
    Symbol{"stop.fill", 0.8, 0.8, stopFill},
    Symbol{"checkmark.circle.fill", 1.0, 1.0, checkmarkCircleFill},
    Symbol{"timer", 1.0, 1.0, timer},
    Symbol{"stopwatch", 0.9, 1.06, stopwatch},
    Symbol{"brain.head.profile", 1.0, 1.06, brainHeadProfile},
};

} // namespace

const Symbol* symbolNamed(std::string_view name) {
    for (const Symbol& symbol : symbols)
        if (symbol.name == name)
            return &symbol;
    return nullptr;
}

} // namespace tessary::render::assets
