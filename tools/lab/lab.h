// larkspire-lab: the shot lab. Places attempts with the game's spawner on the
// full-size table and strikes them with the game's own simulation, to check that a
// perfectly aimed shot drops, and to see which ones do not and why.
//
//   std::ostringstream out, err;
//   int rc = lab::Run({"place", "--mode", "Black", "--seed", "7", "--count", "3"}, out, err);
//   // rc 0: three JSON lines in out. rc 2: a bad command line, the reason in err.
//
// The logic lives here so that tests drive it with argument vectors and string
// streams; main.cpp only forwards argv. See UsageText() for the commands.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace lab {

// Exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitBelowGoal = 1; // pot-check: a combination pots less than the goal
inline constexpr int kExitUsage = 2;     // unknown command, argument or value

// The share of attempts pot-check wants potted in every combination, percent.
inline constexpr int kPottedGoalPercent = 97;

std::string UsageText();

// Runs one command line (without the program's name). Results go to out, messages
// about the command line to err.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace lab
