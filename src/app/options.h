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

// What --autoplay plays: each unset choice keeps what the home screen shows (the
// rating mode, 20 balls, Black, Default), except that a length or a shot the rating
// mode does not allow picks the normal mode.
struct AutoplayOptions {
    bool enabled = false;
    float aimErrorDegrees = 0.5f;      // spread (one standard deviation) of the aim's error
    std::optional<int> balls;          // 20, 30, 50 or 100
    std::optional<std::string> mode;   // Normal, Cheat or Rating, as the game names them
    std::optional<std::string> target; // a spawn mode's name: Black ... Color, Red
    std::optional<std::string> shot;   // a spawn condition's name: Default, StraightBall ...
};

struct Options {
    bool headless = false;
    bool help = false;
    std::optional<long> frames;             // stop after this many frames, then quit
    std::optional<std::string> saveDir;     // where the saved state goes
    std::optional<std::uint32_t> seed;      // fixes the random generator
    std::optional<std::string> script;      // a file of timed inputs that drives the game
    std::optional<std::string> exportShots; // write the shot log as CSV here and exit
    float frameSeconds = 1.0f / 60.0f;      // the fixed delta of a headless or scripted run
    AutoplayOptions autoplay;
};

struct ParseResult {
    Options options;
    std::string error; // empty when the arguments were good
};

ParseResult ParseOptions(const std::vector<std::string>& args);
ParseResult ParseOptions(int argc, const char* const* argv);
std::string UsageText();
// The names --mode, --target and --shot accept (any case), as the game spells them.
const std::vector<std::string>& AutoplayModeNames();
const std::vector<std::string>& AutoplayTargetNames();
const std::vector<std::string>& AutoplayShotNames();

} // namespace app
