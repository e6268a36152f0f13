// Option parsing: each flag checked, values range-checked, nothing left unsaid.
#include "app/options.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "engine/flags.h"
#include "setup/ball_spawner.h"

namespace app {
namespace {

// The name in `names` that `text` spells, ignoring case; nullopt when none does.
std::optional<std::string> Choose(const std::string& text, const std::vector<std::string>& names) {
    // Works on a copy, so the caller's text keeps its case. The unsigned char parameter matters:
    // tolower is undefined for a negative char, which a byte above 127 can be.
    auto lower = [](std::string t) {
        std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
        return t;
    };
    // Returns the list's spelling and not the user's: "cheat" comes back as "Cheat". ParseOptions
    // relies on this when it compares the stored names exactly with "Rating" and "Default".
    for (const std::string& n : names)
        if (lower(n) == lower(text)) return n;
    return std::nullopt;
}

// Puts the bar before each name except the first, so the three modes give "Normal|Cheat|Rating"
// with no bar at either end. An empty list gives an empty text.
std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& n : names)
        text += (text.empty() ? "" : "|") + n;
    return text;
}

} // namespace

// The list is a function-local static, so the returned reference stays valid and callers may keep
// it. UsageText and ParseOptions both read it, which keeps the help and the accepted values the
// same.
const std::vector<std::string>& AutoplayModeNames() {
    static const std::vector<std::string> names{"Normal", "Cheat", "Rating"};
    return names;
}

const std::vector<std::string>& AutoplayTargetNames() {
    using Mode = Veltrane::Snooker::BallSpawner::SpawnMode;
    // Filled once, on the first call, by running the lambda; later calls return the same vector.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        // Walks the enum's numeric values from Black to Red, both included. This needs the values
        // between them to be contiguous. A mode added between the two is listed by itself, while
        // one placed before Black or after Red is neither offered nor accepted.
        for (int i = static_cast<int>(Mode::Black); i <= static_cast<int>(Mode::Red); ++i)
            n.emplace_back(Veltrane::Snooker::Name(static_cast<Mode>(i)));
        return n;
    }();
    return names;
}

const std::vector<std::string>& AutoplayShotNames() {
    using Condition = Veltrane::Snooker::BallSpawner::SpawnConditionEnum;
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        // The same walk over the spawn conditions, with Default and LongRange as the inclusive
        // ends, so their order in the enum decides what --shot accepts.
        for (int i = static_cast<int>(Condition::Default); i <= static_cast<int>(Condition::LongRange); ++i)
            n.emplace_back(Veltrane::Snooker::Name(static_cast<Condition>(i)));
        return n;
    }();
    return names;
}

// Names come from the shared lists, but number ranges and defaults are typed out here. A limit
// changed in ParseOptions, or a default changed in options.h, has to be changed in this text too.
std::string UsageText() {
    return "usage: larkspire [options]\n"
           "\n"
           "Larkspire, a snooker potting trainer.\n"
           "\n"
           "options:\n"
           "  --headless       the same game with no window and no sound device, on a fixed\n"
           "                   step that does not wait for the clock: the home screen for\n"
           "                   --frames N (600 by default), a --script or --autoplay\n"
           "  --frames N       stop after N frames (1 to 100000000), then quit as the\n"
           "                   application would\n"
           "  --save-dir DIR   keep the saved state in DIR (default: $XDG_DATA_HOME/larkspire,\n"
           "                   or ~/.local/share/larkspire)\n"
           "  --export-shots FILE  write the shot log (from --save-dir) to FILE as CSV, one\n"
           "                   row per shot under a header row, print the row count and exit;\n"
           "                   FILE must not be a link, FIFO, device or folder\n"
           "  --seed N         fix the random generator (0 to 4294967295), so a script's\n"
           "                   shots come out the same every run\n"
           "  --script FILE    play a file of timed inputs on a fixed 1/60 s step, then quit\n"
           "                   (saving); the commands are listed below\n"
           "  --autoplay       a seeded player plays whole games through the screen's own\n"
           "                   controls (drags and button presses) and prints each shot and\n"
           "                   the result; with --headless or in the window\n"
           "  --aim-error DEG  the auto-player's aim error, one standard deviation of a\n"
           "                   normal distribution (0 to 45, default 0.5)\n"
           "  --balls N        the game's length: 20, 30, 50 or 100\n"
           "  --mode M         " +
           Joined(AutoplayModeNames()) +
           " (default: the home screen's Rating, or\n"
           "                   Normal when --balls or --shot asks what Rating does not allow)\n"
           "  --target T       the object ball: " +
           Joined(AutoplayTargetNames()) +
           "\n"
           "  --shot S         the spawn condition: " +
           Joined(AutoplayShotNames()) +
           "\n"
           "  --help           show this text\n";
}

// Reads the flags left to right and stops at the first mistake. On an error the result still
// carries whatever earlier flags had set, so callers must look at error before using options. A
// repeated flag overwrites the earlier one: --frames 5 --frames 9 leaves 9.
ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    // Fills in the error and returns a copy of the result, so each branch can leave with a single
    // return. The program name and the --help hint are added here and do not belong in the
    // messages.
    auto fail = [&r](std::string message) {
        r.error = "larkspire: " + std::move(message) + " (try --help)";
        return r;
    };
    engine::FlagReader flags(args);
    while (flags.Next()) {
        const std::string& a = flags.Argument();
        const std::string& name = flags.Name();
        const bool inlineValue = flags.HasInlineValue();
        std::string value;
        // Called only in branches that need a value, so a switch such as --headless does not ask
        // for one. False means there was no value at all. An empty value still counts as one,
        // which is why the file and folder branches test for it separately.
        auto takeValue = [&]() -> bool {
            const auto v = flags.Value();
            if (v) value = *v;
            return v.has_value();
        };
        if (name == "--help" || name == "-h") {
            if (inlineValue) return fail("--help takes no value");
            // Parsing goes on after --help, so a bad flag later in the line is reported instead of
            // the help being shown.
            r.options.help = true;
        } else if (name == "--headless") {
            if (inlineValue) return fail("--headless takes no value");
            r.options.headless = true;
        } else if (name == "--frames") {
            if (!takeValue()) return fail("--frames needs a number");
            // Zero is refused. RunHeadless uses 0 internally to mean no frame limit, for a script
            // or autoplay run without --frames.
            auto n = engine::ParseInteger<long>(value, 1, 100000000);
            if (!n) return fail("--frames needs a whole number from 1 to 100000000, not '" + value + "'");
            r.options.frames = *n;
        } else if (name == "--seed") {
            if (!takeValue()) return fail("--seed needs a number");
            // The bounds are the whole range of the 32-bit seed, with 0 as a seed like the others;
            // only an unset optional means that none was given.
            auto n = engine::ParseInteger<std::uint32_t>(value, 0, std::numeric_limits<std::uint32_t>::max());
            if (!n) return fail("--seed needs a whole number from 0 to 4294967295, not '" + value + "'");
            r.options.seed = *n;
        } else if (name == "--script") {
            if (!takeValue()) return fail("--script needs a file");
            if (value.empty()) return fail("--script needs a file, not an empty text");
            r.options.script = value;
        } else if (name == "--export-shots") {
            if (!takeValue()) return fail("--export-shots needs a file");
            if (value.empty()) return fail("--export-shots needs a file, not an empty text");
            r.options.exportShots = value;
        } else if (name == "--save-dir") {
            if (!takeValue()) return fail("--save-dir needs a folder");
            if (value.empty()) return fail("--save-dir needs a folder, not an empty text");
            r.options.saveDir = value;
        } else if (name == "--autoplay") {
            if (inlineValue) return fail("--autoplay takes no value");
            r.options.autoplay.enabled = true;
        } else if (name == "--aim-error") {
            if (!takeValue()) return fail("--aim-error needs degrees");
            const auto deg = engine::ParseFloat(value, 0.0f, 45.0f);
            if (!deg) return fail("--aim-error needs degrees from 0 to 45, not '" + value + "'");
            r.options.autoplay.aimErrorDegrees = *deg;
        } else if (name == "--balls") {
            if (!takeValue()) return fail("--balls needs 20, 30, 50 or 100");
            // The range check alone would let 40 through, so the four lengths are compared one by
            // one below. Text that is not a number and a wrong number end in the same message.
            auto n = engine::ParseInteger<int>(value, 20, 100);
            if (!n || (*n != 20 && *n != 30 && *n != 50 && *n != 100))
                return fail("--balls needs 20, 30, 50 or 100, not '" + value + "'");
            r.options.autoplay.balls = *n;
        } else if (name == "--mode" || name == "--target" || name == "--shot") {
            // The three flags share one branch: the name picks the list here and the field to fill
            // further down. A new flag of this kind needs an entry in both choices, or its value
            // lands in the wrong field.
            const auto& names = name == "--mode"     ? AutoplayModeNames()
                                : name == "--target" ? AutoplayTargetNames()
                                                     : AutoplayShotNames();
            if (!takeValue()) return fail(name + " needs one of " + Joined(names));
            auto chosen = Choose(value, names);
            if (!chosen) return fail(name + " needs one of " + Joined(names) + ", not '" + value + "'");
            (name == "--mode"     ? r.options.autoplay.mode
             : name == "--target" ? r.options.autoplay.target
                                  : r.options.autoplay.shot) = *chosen;
        } else {
            // Plain words without dashes end up here too, since whatever matches no name above is
            // refused.
            return fail("unknown option '" + a + "'");
        }
    }
    // The setting flags choose what the auto-player plays; alone they would do nothing.
    const AutoplayOptions& ap = r.options.autoplay;
    // These test whether each optional is set, not its value. Checking after the loop makes the
    // order of flags irrelevant: --balls 50 --autoplay is as good as --autoplay --balls 50.
    if (!ap.enabled && (ap.balls || ap.mode || ap.target || ap.shot))
        return fail("--balls, --mode, --target and --shot choose what --autoplay plays; add --autoplay");
    if (ap.enabled && r.options.script)
        return fail("--autoplay and --script both drive the game; choose one");
    // Only a Rating asked for by name can clash. With --balls 50 and no --mode, mode is empty, the
    // comparison is false and the line passes. With --mode rating, --balls 20 passes and --balls
    // 30 fails.
    if (ap.mode == "Rating" && ((ap.balls && *ap.balls != 20) || (ap.shot && *ap.shot != "Default")))
        return fail("the rating mode plays 20 balls with the Default shot; choose --mode Normal or Cheat for "
                    "others");
    return r;
}

ParseResult ParseOptions(int argc, const char* const* argv) {
    std::vector<std::string> args;
    // Starts at 1 because argv[0] is the program's name.
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return ParseOptions(args);
}

} // namespace app
