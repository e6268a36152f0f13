// Command-line options of the larkspire program.
//
//   auto parsed = app::ParseOptions(argc, argv);
//   if (!parsed.error.empty()) { print parsed.error; exit 2; }
//
// Parsing never exits or prints; main decides what to do with the result.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    bool help = false;
    std::optional<long> frames;         // stop after this many frames, then quit
    std::optional<std::string> saveDir; // where the saved state goes
    std::optional<std::uint32_t> seed;  // fixes the random generator
    std::optional<std::string> script;  // a file of timed inputs that drives the game
    float frameSeconds = 1.0f / 60.0f;  // the fixed delta of a headless or scripted run
};

struct ParseResult {
    Options options;
    std::string error; // empty when the arguments were good
};

ParseResult ParseOptions(const std::vector<std::string>& args);
ParseResult ParseOptions(int argc, const char* const* argv);
std::string UsageText();

} // namespace app
