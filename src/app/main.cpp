// larkspire: the program. Parses the options and runs the game in a window, or
// headless with --headless (the same game, no window, no sound device).
#include <iostream>

#include "app/export_shots.h"
#include "app/headless.h"
#include "app/options.h"
#include "app/script.h"
#include "app/windowed.h"
#include "engine/fp_env.h"
#include "engine/log.h"

int main(int argc, char** argv) {
    // Shots replay the same on every device only in this float environment. The game
    // stays playable without it (only replays elsewhere would differ), so it says why
    // and goes on.
    if (std::string why; !engine::CheckFloatEnvironment(why)) engine::Debug::LogError(why);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    const app::WindowSplit split = app::SplitWindowOptions(args);
    if (!split.error.empty()) {
        std::cerr << split.error << "\n";
        return 2;
    }
    const app::ParseResult parsed = app::ParseOptions(split.rest);
    if (!parsed.error.empty()) {
        std::cerr << parsed.error << "\n";
        return 2;
    }
    if (parsed.options.help) {
        std::cout << app::UsageText() << "\n" << app::WindowUsageText() << "\n" << app::ScriptUsageText();
        return 0;
    }
    if (parsed.options.exportShots) return app::RunExportShots(parsed.options, std::cout, std::cerr);
    // Headless, the size is the screen the game lays itself out on (and the offscreen
    // frames' size); the view is where the run starts.
    if (parsed.options.headless) return app::RunHeadless(parsed.options, split.window, std::cout, std::cerr);
    return app::RunWindowed(parsed.options, split.window, std::cout, std::cerr);
}
