// Option parsing: each flag checked, values range-checked, nothing left unsaid.
#include "app/options.h"

#include <charconv>
#include <limits>

namespace app {
namespace {

// Whole text must be a decimal integer in [lo, hi].
template <typename T>
std::optional<T> ParseInteger(const std::string& text, T lo, T hi) {
    T value{};
    const char* first = text.data();
    const char* last = first + text.size();
    if (text.empty()) return std::nullopt;
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last || value < lo || value > hi) return std::nullopt;
    return value;
}

} // namespace

std::string UsageText() {
    return "usage: larkspire [options]\n"
           "\n"
           "Larkspire, a snooker potting trainer.\n"
           "\n"
           "options:\n"
           "  --headless       run without a window: build the scene, run frames with a\n"
           "                   fixed delta and print what happened\n"
           "  --frames N       stop after N frames (1 to 100000000), then quit as the\n"
           "                   application would\n"
           "  --save-dir DIR   keep the saved state in DIR (default: $XDG_DATA_HOME/larkspire,\n"
           "                   or ~/.local/share/larkspire)\n"
           "  --seed N         fix the random generator (0 to 4294967295), so a script's\n"
           "                   shots come out the same every run\n"
           "  --script FILE    play a file of timed inputs on a fixed 1/60 s step, then quit\n"
           "                   (saving); the commands are listed below\n"
           "  --help           show this text\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    auto fail = [&r](std::string message) {
        r.error = "larkspire: " + std::move(message) + " (try --help)";
        return r;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Accept both "--flag value" and "--flag=value".
        std::string name = a, value;
        bool inlineValue = false;
        if (const auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = a.substr(0, eq);
            value = a.substr(eq + 1);
            inlineValue = true;
        }
        auto takeValue = [&]() -> bool {
            if (inlineValue) return true;
            if (i + 1 >= args.size()) return false;
            value = args[++i];
            return true;
        };
        if (name == "--help" || name == "-h") {
            if (inlineValue) return fail("--help takes no value");
            r.options.help = true;
        } else if (name == "--headless") {
            if (inlineValue) return fail("--headless takes no value");
            r.options.headless = true;
        } else if (name == "--frames") {
            if (!takeValue()) return fail("--frames needs a number");
            auto n = ParseInteger<long>(value, 1, 100000000);
            if (!n) return fail("--frames needs a whole number from 1 to 100000000, not '" + value + "'");
            r.options.frames = *n;
        } else if (name == "--seed") {
            if (!takeValue()) return fail("--seed needs a number");
            auto n = ParseInteger<std::uint32_t>(value, 0, std::numeric_limits<std::uint32_t>::max());
            if (!n) return fail("--seed needs a whole number from 0 to 4294967295, not '" + value + "'");
            r.options.seed = *n;
        } else if (name == "--script") {
            if (!takeValue()) return fail("--script needs a file");
            if (value.empty()) return fail("--script needs a file, not an empty text");
            r.options.script = value;
        } else if (name == "--save-dir") {
            if (!takeValue()) return fail("--save-dir needs a folder");
            if (value.empty()) return fail("--save-dir needs a folder, not an empty text");
            r.options.saveDir = value;
        } else {
            return fail("unknown option '" + a + "'");
        }
    }
    return r;
}

ParseResult ParseOptions(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return ParseOptions(args);
}

} // namespace app
