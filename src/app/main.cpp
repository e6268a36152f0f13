// larkspire: the program. Parses the options and runs the game.
#include <iostream>

#include "app/headless.h"
#include "app/options.h"

int main(int argc, char** argv) {
    const app::ParseResult parsed = app::ParseOptions(argc, argv);
    if (!parsed.error.empty()) {
        std::cerr << parsed.error << "\n";
        return 2;
    }
    if (parsed.options.help) {
        std::cout << app::UsageText();
        return 0;
    }
    if (!parsed.options.headless)
        std::cout << "larkspire: this build has no window yet; running headless\n";
    return app::RunHeadless(parsed.options, std::cout, std::cerr);
}
