// The script commands' table, the parser that reads it and the loader that refuses
// anything but a small regular file; see script_commands.h and script.h.
#include "app/script_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cassert>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <sstream>

namespace app {

namespace {

using Kind = ScriptCommand::Kind;
using engine::Vector2;

// ParseLine reads the rows from top to bottom, and rows sharing a first word ("expect showing",
// "expect hidden") form one family in its messages. The argument words must be ones ReadArguments
// knows. The extent is written out, so raise it with each new row; an extent larger than the rows
// would leave rows with null names, which Words cannot take.
constexpr std::array<ScriptVerb, 20> kVerbs{{
    {"wait", "SECONDS", "let the game run", Kind::Wait, ScriptVerbKind::Wait},
    {"frames", "N", "let the game run N frames", Kind::Frames, ScriptVerbKind::Wait},
    {"down", "[FINGER] X Y", "a finger touches (a mouse press)", Kind::Down, ScriptVerbKind::Input},
    {"move", "[FINGER] X Y", "a touching finger moves", Kind::Move, ScriptVerbKind::Input},
    {"up", "[FINGER] X Y", "it lifts", Kind::Up, ScriptVerbKind::Input},
    {"drag", "[FINGER] X1 Y1 X2 Y2 SECONDS", "down, a move every frame, up at the end", Kind::Drag,
     ScriptVerbKind::Wait},
    {"press", "NAME", "click the showing button NAME (or PARENT/NAME) at its centre", Kind::Press,
     ScriptVerbKind::Input},
    {"wait-file", "PATH SECONDS", "wait, real seconds at most, until PATH exists", Kind::WaitFile,
     ScriptVerbKind::Wait},
    {"screenshot", "FILE", "PNG of the frame", Kind::Screenshot, ScriptVerbKind::Pixels},
    {"expect showing", "NAME", "fail unless an object NAME is active", Kind::ExpectShowing,
     ScriptVerbKind::State},
    {"expect hidden", "NAME", "fail unless no object NAME is active", Kind::ExpectHidden,
     ScriptVerbKind::State},
    {"print aim", "", "\"aim DEGREES\": the player's aim", Kind::PrintAim, ScriptVerbKind::State},
    {"print balls", "", "\"ball NAME X Y R\" per ball in view, pixels of the PNG", Kind::PrintBalls,
     ScriptVerbKind::Pixels},
    {"print cloth", "", "\"cloth X Y\" for points of bare cloth in the PNG", Kind::PrintCloth,
     ScriptVerbKind::Pixels},
    {"print rect", "NAME", "\"rect NAME X Y W H\" in pixels of the PNG", Kind::PrintRect,
     ScriptVerbKind::State},
    {"print text", "NAME", "\"text NAME: TEXT\", the label on NAME or under it", Kind::PrintText,
     ScriptVerbKind::State},
    {"print window", "", "\"window LOWER UPPER WIDTH SIDE OUT\": the last strike's", Kind::PrintWindow,
     ScriptVerbKind::State},
    {"print progress", "", "\"progress LINE\" per line of the Progress screen's figures", Kind::PrintProgress,
     ScriptVerbKind::State},
    {"print pots", "", "\"pots expected pots E, potted N\": this game's so far", Kind::PrintPots,
     ScriptVerbKind::State},
    {"quit", "", "end here (the end of the file does the same)", Kind::Quit, ScriptVerbKind::End},
}};

// The last valid finger follows the feed's pointer count, and the parser's message prints it from
// here. ScriptUsageText spells "0-9" by hand, so change both together.
constexpr int kMaxFinger = platform::PointerFeed::kMaxPointers - 1;
constexpr float kMaxSeconds = 3600.0f; // an hour: longer is a typo, not a demo
constexpr long kMaxFrames = 1000000;
// A script is a page of commands; a bigger file is the wrong file (a log, an image).
constexpr long kMaxScriptBytes = 1L << 20;

// Splits on any run of whitespace, which also drops the carriage return of a CRLF line. There is
// no quoting, so a name or a path in a script cannot contain a space. The same split serves the
// table's names and argument columns, so both sides are compared word by word. An empty line gives
// no words.
std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> words;
    std::istringstream in{std::string(line)};
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// The whole word must be the number: "2.5" read as a whole number stops at the point and is
// refused, as are "3s", an empty word and a value too large for T. from_chars ignores the locale,
// so the decimal point is the same everywhere. It does accept "nan" and "inf" for a float, which
// leaves those to the callers' range checks.
template <typename T>
bool ParseNumber(const std::string& text, T& value) {
    const char* last = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), last, value);
    return ec == std::errc() && ptr == last;
}

// Returns false in every case, so that a parser can set the message and fail in one statement.
bool Bad(std::string& what, std::string message) {
    what = std::move(message);
    return false;
}

bool Seconds(const std::string& text, float& s, std::string& what) {
    // Written as !(s >= 0) and not s < 0 because every comparison with NaN is false: this form
    // refuses "nan", the other would let it in. Infinity fails the upper limit. The message spells
    // 3600 by hand, so it must follow kMaxSeconds.
    if (!ParseNumber(text, s) || !(s >= 0.0f) || s > kMaxSeconds)
        return Bad(what, "SECONDS must be a number from 0 to 3600, not '" + text + "'");
    return true;
}

bool Coordinate(const std::string& text, float& v, std::string& what) {
    // Both edges are allowed, and the negated test refuses NaN as in Seconds.
    if (!ParseNumber(text, v) || !(v >= 0.0f && v <= 1.0f))
        return Bad(what, "positions are fractions of the window from 0 to 1, not '" + text + "'");
    return true;
}

// Fills `cmd` from `args` as the row's arguments column spells them.
bool ReadArguments(const ScriptVerb& verb, const std::vector<std::string>& args, ScriptCommand& cmd,
                   std::string& what) {
    // The row's argument column is split like a script line, and a leading '[' marks an optional
    // word: "[FINGER] X Y" gives three words, two of them required.
    const std::vector<std::string> grammar = Words(verb.arguments);
    size_t required = 0;
    for (const std::string& g : grammar)
        required += g.front() == '[' ? 0 : 1;
    const size_t optional = grammar.size() - required;
    // Besides reporting a wrong count, this keeps the unsigned subtraction below from wrapping and
    // keeps args[at] within bounds.
    if (args.size() < required || args.size() > grammar.size())
        return Bad(what, grammar.empty() ? std::string(verb.name) + " takes nothing after it"
                                         : std::string(verb.name) + " needs " + verb.arguments);
    // Optional words lead; they are there when the line has more than the required ones.
    size_t skip = optional - (args.size() - required);
    // `at` walks the given words while g walks the grammar. For drag, with six grammar words and
    // five required, five given words make skip 1 - (5 - 5) = 1, so [FINGER] is passed over; six
    // make it 0 and the first word is the finger.
    size_t at = 0;
    for (const std::string& g : grammar) {
        if (g.front() == '[' && skip > 0) {
            // A skipped word does not advance `at`, and its field keeps the default from
            // ScriptCommand, so the finger stays 0.
            --skip;
            continue;
        }
        const std::string& a = args[at++];
        if (g == "SECONDS") {
            if (!Seconds(a, cmd.seconds, what)) return false;
        } else if (g == "N") {
            if (!ParseNumber(a, cmd.frames) || cmd.frames < 0 || cmd.frames > kMaxFrames)
                return Bad(what, std::string(verb.name) + " needs a whole number from 0 to " +
                                     std::to_string(kMaxFrames) + ", not '" + a + "'");
        } else if (g == "[FINGER]") {
            // Read as a long and checked before it is narrowed, so the cast below cannot change
            // the value.
            long f = 0;
            if (!ParseNumber(a, f) || f < 0 || f > kMaxFinger)
                return Bad(what, "FINGER must be a whole number from 0 to " + std::to_string(kMaxFinger) +
                                     ", not '" + a + "'");
            cmd.finger = static_cast<int>(f);
        } else if (g == "X" || g == "X1") {
            if (!Coordinate(a, cmd.from.x, what)) return false;
        } else if (g == "Y" || g == "Y1") {
            if (!Coordinate(a, cmd.from.y, what)) return false;
        } else if (g == "X2") {
            if (!Coordinate(a, cmd.to.x, what)) return false;
        } else if (g == "Y2") {
            if (!Coordinate(a, cmd.to.y, what)) return false;
        } else {
            // Names and paths are stored without a check, so a missing file or object can only
            // show up when the command is played. With asserts off, an unknown argument word would
            // also land here and be stored as the name.
            assert((g == "NAME" || g == "FILE" || g == "PATH") && "ScriptVerbs: an argument word the parser "
                                                                  "does not know; add it to ReadArguments");
            cmd.name = a;
        }
    }
    return true;
}

// The row whose name's words lead the line; for a word that only starts names ("print
// everything"), what its rows accept.
bool ParseLine(const std::vector<std::string>& words, ScriptCommand& cmd, std::string& what) {
    std::vector<const ScriptVerb*> family;
    for (const ScriptVerb& v : kVerbs) {
        const std::vector<std::string> name = Words(v.name);
        // Rows with another first word are left out; the rest are remembered in case none of them
        // matches in full.
        if (name.front() != words.front()) continue;
        family.push_back(&v);
        // The length test must come first, since std::equal reads as many words as the name has.
        if (words.size() < name.size() || !std::equal(name.begin(), name.end(), words.begin())) continue;
        cmd.kind = v.command;
        // The first full match decides, so an error in its arguments is final and is reported for
        // that command. For "expect showing Menu" the name takes two words and ReadArguments gets
        // only "Menu".
        return ReadArguments(v, {words.begin() + static_cast<long>(name.size()), words.end()}, cmd, what);
    }
    if (family.empty()) return Bad(what, "unknown command '" + words.front() + "'");
    std::string choices;
    for (size_t i = 0; i < family.size(); ++i) {
        // Drops the first word and the space after it. Only names of two words get here, because a
        // one-word name matches in full as soon as its first word does; for such a name this
        // substr would start past the end and throw.
        std::string rest = std::string(family[i]->name).substr(words.front().size() + 1);
        if (*family[i]->arguments) rest += std::string(" ") + family[i]->arguments;
        // Commas separate the choices and " or " comes before the last: a bare "expect" is
        // answered with "expect needs 'showing NAME' or 'hidden NAME'".
        choices += (i == 0 ? "" : i + 1 == family.size() ? " or " : ", ") + ("'" + rest + "'");
    }
    return Bad(what, words.front() + " needs " + choices);
}

} // namespace

std::span<const ScriptVerb> ScriptVerbs() {
    return kVerbs;
}

// Each kind has a row today, so the search falls through only for a newly added kind. With asserts
// off that kind would be taken for the table's last row, quit.
const ScriptVerb& VerbOf(ScriptCommand::Kind command) {
    for (const ScriptVerb& v : kVerbs)
        if (v.command == command) return v;
    assert(false && "VerbOf: a command kind with no row in ScriptVerbs; add its row");
    return kVerbs.back();
}

// All or nothing: the first bad line ends the parse with its error and no commands. A text without
// commands is a good, empty script.
ScriptLoad ParseScript(std::string_view text, const std::string& file) {
    ScriptLoad load;
    load.script.file = file;
    // Editors on some systems start UTF-8 files with a byte-order mark; it is not a command.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    int number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Counted before blank and comment lines are skipped, so that the number in a message
        // matches the one an editor shows.
        ++number;
        // The comment is cut before the words are split, so a '#' inside a name or a path cuts it
        // short too.
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const std::vector<std::string> words = Words(line);
        if (words.empty()) continue;
        ScriptCommand c;
        c.line = number;
        std::string what;
        if (!ParseLine(words, c, what)) {
            load.error = "larkspire: script " + file + " line " + std::to_string(number) + ": " + what;
            load.script.commands.clear();
            return load;
        }
        load.script.commands.push_back(std::move(c));
    }
    return load;
}

ScriptLoad LoadScript(const std::string& path) {
    ScriptLoad load;
    auto refuse = [&](const std::string& why) {
        load.error = "larkspire: script " + path + ": " + why;
        return load;
    };
    // 1. Open without waiting: a FIFO with no writer would block the open itself.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return refuse(std::string("cannot be read (") + std::strerror(errno) + ")");
    // Closes the descriptor on every return below. It is declared only after the open has
    // succeeded, so it never closes -1.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // 2. Only a regular file of a page's size is a script.
    struct stat st {};
    // Asks the open descriptor and not the path, so the file checked is the file read even if the
    // path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) return refuse(std::string("cannot be read (") + std::strerror(errno) + ")");
    // Opening a folder for reading succeeds, so it has to be caught here to get its own message.
    if (S_ISDIR(st.st_mode)) return refuse("is a folder, not a script file");
    if (!S_ISREG(st.st_mode))
        return refuse("is not a regular file (a FIFO, a socket or a device); give a script file");
    if (st.st_size > kMaxScriptBytes) return refuse("is over 1 MiB; a script is a page of commands");
    // 3. Read it whole; one byte past the limit tells a file that grew meanwhile.
    std::string text;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal can interrupt the read before any data arrives; that is no error, so try again.
        // This must stand before the general test for n < 0.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return refuse(std::string("cannot be read (") + std::strerror(errno) + ")");
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
        // Checked after each piece, so the text can pass the limit by one buffer at most. A file
        // of exactly 1 MiB is accepted.
        if (static_cast<long>(text.size()) > kMaxScriptBytes)
            return refuse("is over 1 MiB; a script is a page of commands");
    }
    return ParseScript(text, path);
}

std::string ScriptUsageText() {
    std::string text = "script commands (--script FILE; one a line, # comments; X Y are fractions of the\n"
                       "window from its top-left corner; FINGER 0-9, default 0; times in game seconds):\n";
    for (const ScriptVerb& v : kVerbs) {
        std::string usage = std::string("  ") + v.name + (*v.arguments ? " " : "") + v.arguments;
        // Pads the usage so that the help starts at column 39; "  wait SECONDS" has 14 characters
        // and gets 25 spaces. Taking at least size + 1 means a longer usage is never cut and still
        // has one space before its help.
        usage.resize(std::max<size_t>(usage.size() + 1, 39), ' ');
        text += usage + v.help + (v.kind == ScriptVerbKind::Pixels ? " (draws the frame)" : "") + "\n";
    }
    text += "a bad line exits with 2 before the game starts; a failing command exits with 3, naming\n"
            "its line; headless, the commands that draw use an offscreen GLES context\n";
    return text;
}

} // namespace app
