// The script commands in one table: one row per command, read by the parser, by the
// player (which commands are observations, which need the drawn frame) and by --help.
//
//   for (const app::ScriptVerb& v : app::ScriptVerbs()) std::cout << v.name << " " << v.arguments;
//   const app::ScriptVerb& row = app::VerbOf(ScriptCommand::Kind::Screenshot);   // kind Pixels
//
// The arguments column is also the parser's grammar: each word names what it fills
// (SECONDS, N, [FINGER] optional, X Y or X1 Y1 the position, X2 Y2 the drag's end,
// NAME / FILE / PATH the name), so a new command is one row plus its playback.
#pragma once

#include <span>

#include "app/script.h"

namespace app {

// What a command does to the run, which decides when it is played.
enum class ScriptVerbKind {
    Input,  // before a frame: a finger, a press
    Wait,   // before frames: one frame of the wait at a time
    State,  // after a frame: reads the game's state
    Pixels, // after a frame: reads what was drawn, so it needs a GL context
    End,    // ends the script
};

struct ScriptVerb {
    const char* name;      // the leading words: "wait", "expect showing", "print rect"
    const char* arguments; // the words after them, as the parser reads them
    const char* help;      // one line for --help
    ScriptCommand::Kind command;
    ScriptVerbKind kind;
};

std::span<const ScriptVerb> ScriptVerbs();
const ScriptVerb& VerbOf(ScriptCommand::Kind command);

} // namespace app
