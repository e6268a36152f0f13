// The shot lab end to end on small counts: the JSON of place (with and without a
// strike) read back and checked against the table's geometry and the spawner's
// conditions, determinism per seed with one seeding, pot-check's object and table,
// and every bad command line refused with exit code 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "engine/text.h"
#include "lab/lab.h"
#include "scene/spawner_data.h"
#include "scene/table_layout.h"
#include "scene/table_scene.h"
#include "setup/ball_spawner.h"
#include "training/daily.h"
#include "training/expected_pots.h"
#include "training/shot_log.h"

namespace {

using Veltrane::Snooker::BallSpawner;

// ---- A small JSON reader, enough for the lab's lines -----------------------------------

struct Json {
    // Says which one of the members below carries the value; the others keep their defaults, so a
    // Null reads as b false, number 0 and empty text.
    enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
    bool b = false;
    double number = 0.0;
    std::string text;
    std::vector<Json> items;
    std::map<std::string, Json> fields;

    bool Has(const std::string& k) const { return fields.count(k) > 0; }
    // A key that is not there, or a lookup on something other than an object, gives the shared
    // Null instead of inserting or throwing. Lookups can therefore be chained, but an absent flag
    // and a false one look alike; Has tells them apart.
    const Json& operator[](const std::string& k) const {
        static const Json missing;
        auto it = fields.find(k);
        return it == fields.end() ? missing : it->second;
    }
    // Narrows the parsed double, so that a figure printed from a float can be compared with that
    // float: 0.05 as a double differs from 0.05f.
    float F() const { return static_cast<float>(number); }
};

class JsonReader {
public:
    // Keeps a reference, not a copy: the text must outlive the reader, as it does when
    // JsonReader(line).Read(v) is one expression.
    explicit JsonReader(const std::string& s) : m_S(s) {}
    // False when the text is not exactly one JSON value.
    bool Read(Json& out) {
        // Blanks after the value are allowed, further text is not: for "1 x" the number is read,
        // then m_I stops at x, short of the end, and the result is false.
        if (!Value(out)) return false;
        Space();
        return m_I == m_S.size();
    }

private:
    // Skips spaces and newlines, not tabs or carriage returns. It can stop at the end of the text,
    // where m_S[m_I] reads the string's terminating null; that matches no expected character, so
    // the callers' checks fail there without a bound test of their own.
    void Space() {
        while (m_I < m_S.size() && (m_S[m_I] == ' ' || m_S[m_I] == '\n'))
            ++m_I;
    }
    // Moves m_I only on a full match, which lets Value try true, false and null in turn from the
    // same place.
    bool Literal(const char* word) {
        const std::string w(word);
        if (m_S.compare(m_I, w.size(), w) != 0) return false;
        m_I += w.size();
        return true;
    }
    bool String(std::string& out) {
        if (m_S[m_I] != '"') return false;
        for (++m_I; m_I < m_S.size(); ++m_I) {
            char c = m_S[m_I];
            if (c == '"') return ++m_I, true;
            // The character after a backslash is taken as it stands, so an escaped quote joins the
            // text instead of closing it.
            if (c == '\\') c = m_S[++m_I];
            out += c;
        }
        return false;
    }
    // Recursive descent: the first character chooses object, array or string, then the three words
    // are tried, and what remains must be a number. On success m_I stands just past the value; on
    // failure v may be half filled, and the false is passed straight up to Read.
    bool Value(Json& v) {
        Space();
        if (m_I >= m_S.size()) return false;
        const char c = m_S[m_I];
        if (c == '{') {
            v.kind = Json::Kind::Object;
            ++m_I;
            Space();
            // The empty object is handled before the loop, because the loop demands a key at once;
            // that also makes a comma before the closing brace an error.
            if (m_S[m_I] == '}') return ++m_I, true;
            for (;;) {
                Space();
                std::string key;
                if (!String(key)) return false;
                Space();
                if (m_S[m_I++] != ':') return false;
                // Tested before the next line, whose fields[key] inserts the key and would make
                // each one look repeated.
                if (v.fields.count(key)) return false; // a key twice
                if (!Value(v.fields[key])) return false;
                Space();
                if (m_S[m_I] == ',') {
                    ++m_I;
                    continue;
                }
                return m_S[m_I++] == '}';
            }
        }
        if (c == '[') {
            v.kind = Json::Kind::Array;
            ++m_I;
            Space();
            if (m_S[m_I] == ']') return ++m_I, true;
            for (;;) {
                // The element is added first and filled in place. Nested arrays grow their own
                // items, so the reference to back() stays valid during the call. In [1,] the
                // second Value meets the bracket and fails.
                v.items.emplace_back();
                if (!Value(v.items.back())) return false;
                Space();
                if (m_S[m_I] == ',') {
                    ++m_I;
                    continue;
                }
                return m_S[m_I++] == ']';
            }
        }
        if (c == '"') {
            v.kind = Json::Kind::String;
            return String(v.text);
        }
        if (Literal("true")) return v.kind = Json::Kind::Bool, v.b = true, true;
        if (Literal("false")) return v.kind = Json::Kind::Bool, v.b = false, true;
        if (Literal("null")) return v.kind = Json::Kind::Null, true;
        const char* start = m_S.c_str() + m_I;
        char* end = nullptr;
        // strtod converts and finds the end of the number in one call; end still at start means no
        // number stood there. c_str is null-terminated, so the scan cannot run past the text.
        v.number = std::strtod(start, &end);
        if (end == start) return false;
        v.kind = Json::Kind::Number;
        m_I += static_cast<size_t>(end - start);
        return true;
    }

    const std::string& m_S;
    size_t m_I = 0;
};

struct Result {
    int rc = -1;
    std::string out, err;
};

// Calls the lab in this process, with string streams in place of the console, so a test sees the
// exit code and both outputs apart. args holds what follows the program's name.
Result RunLab(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    Result r;
    r.rc = lab::Run(args, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// getline drops the newline and yields no extra entry for a final one: a and b, each ended by a
// newline, make two lines. A blank line in the middle stays as an empty string, which matters to
// the tests that count lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<Json> JsonLines(const std::string& text) {
    std::vector<Json> values;
    for (const std::string& line : Lines(text)) {
        Json v;
        // A line that does not parse fails the test but is still pushed, so values keeps one entry
        // per line and its indexes stay aligned with the attempts. EXPECT is used because gtest's
        // fatal ASSERT macros need a function returning void.
        EXPECT_TRUE(JsonReader(line).Read(v)) << "not one JSON value: " << line;
        values.push_back(v);
    }
    return values;
}

engine::Vector2 Vec(const Json& v) {
    EXPECT_EQ(v.kind, Json::Kind::Array);
    EXPECT_EQ(v.items.size(), 2u);
    // EXPECT only records the failure and goes on, so the size is tested again before the items
    // are indexed.
    if (v.items.size() != 2) return {};
    return {v.items[0].F(), v.items[1].F()};
}

// The spawner as the table configures it, for its condition ranges and pocket lists.
struct SpawnerData {
    // scene is declared before table, and members initialise in that order, so BuildTable receives
    // a scene already constructed. The spawner is added afterwards, since its configuration takes
    // the finished table.
    SpawnerData() : table(scenes::BuildTable(scene)) {
        spawner = scene.CreateObject("Spawner")->AddComponent<BallSpawner>();
        scenes::ConfigureSpawner(*spawner, table);
    }
    // Selects the condition on the spawner and then reads back the ranges that belong to it; the
    // spawner stays on c afterwards.
    BallSpawner::SpawnCondition ConditionOf(BallSpawner::SpawnConditionEnum c) {
        spawner->CurrentSpawnConditionState = c;
        return spawner->CurrentSpawnCondition();
    }
    engine::Scene scene;
    scenes::TableScene table;
    BallSpawner* spawner = nullptr;
};

// The distance between the two ball centres at contact, one radius from each ball.
constexpr float kR = 2.0f * scenes::TableLayout::kBallRadius;

// ---- place -------------------------------------------------------------------------------

TEST(LabPlace, EachLineIsOneAttemptInsideItsConditionWithConsistentGeometry) {
    const Result r =
        RunLab({"place", "--mode", "Pink", "--condition", "WideAngle", "--seed", "7", "--count", "6"});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<Json> lines = JsonLines(r.out);
    ASSERT_EQ(lines.size(), 6u);

    // The expected figures come from a second table and spawner built here, not from other output
    // of the lab.
    SpawnerData data;
    const auto condition = data.ConditionOf(BallSpawner::SpawnConditionEnum::WideAngle);
    // The JSON names its pockets, so the spawner's pointers are turned into names once for the
    // lookup in the loop.
    std::set<std::string> pinkPockets;
    for (auto* p : data.spawner->PinkSpot.TargetPockets)
        pinkPockets.insert(p->gameObject().name());

    for (size_t i = 0; i < lines.size(); ++i) {
        const Json& a = lines[i];
        SCOPED_TRACE("attempt " + std::to_string(i));
        EXPECT_EQ(a["attempt"].number, static_cast<double>(i));
        EXPECT_EQ(a["mode"].text, "Pink");
        EXPECT_EQ(a["condition"].text, "WideAngle");
        EXPECT_EQ(a["object_ball"].text, "PinkBall");
        EXPECT_EQ(Vec(a["object_at"]), data.spawner->PinkSpot.Position);
        EXPECT_EQ(pinkPockets.count(a["pocket"].text), 1u) << a["pocket"].text << " is not a pink pocket";
        EXPECT_FALSE(a["outside_condition"].b);
        // Has rather than .b, since a missing field and a shot that did not pot both read as
        // false.
        EXPECT_FALSE(a.Has("potted")) << "no strike was asked for";

        const engine::Vector2 cue = Vec(a["cue_at"]);
        const engine::Vector2 object = Vec(a["object_at"]);
        const engine::Vector2 direction = Vec(a["object_direction"]);
        const engine::Vector2 pot = Vec(a["pot_direction"]);
        // 1e-5: unit vectors in float; a raw (unnormalised) offset would be centimetres long.
        EXPECT_NEAR(pot.Magnitude(), 1.0f, 1e-5f);
        EXPECT_NEAR(direction.Magnitude(), 1.0f, 1e-5f);
        // The potting direction runs from the cue ball to the contact position one
        // radius sum behind the object ball; 1e-4 rejects the line to the object
        // ball's centre, which is off by up to kR / distance (more than 0.03 here).
        const engine::Vector2 contact = object - direction * kR;
        // With the object ball at (0, 0) and its direction (1, 0) the contact position is (-kR,
        // 0); the normalised line from the cue ball to it must be the printed potting direction.
        const engine::Vector2 toContact = (contact - cue).Normalized();
        EXPECT_NEAR(pot.x, toContact.x, 1e-4f);
        EXPECT_NEAR(pot.y, toContact.y, 1e-4f);
        // 0.01 cm and 0.01°: the printed figures are the spawner's, recomputed here
        // with double trig from the printed (shortest round-trip) vectors.
        const float distance = (contact - cue).Magnitude();
        EXPECT_NEAR(a["distance"].F(), distance, 0.01f);
        // The cut is the angle between the cue ball's path and the object ball's: a dot product of
        // 1 is a straight pot at 0°, and 0.5 is 60°.
        const double cut = std::acos(static_cast<double>(engine::Vector2::Dot(toContact, direction))) *
                           180.0 / 3.14159265358979;
        EXPECT_NEAR(a["cut_angle"].number, cut, 0.01);
        EXPECT_GE(a["cut_angle"].F(), condition.SpawnDegreeAngle.x);
        EXPECT_LE(a["cut_angle"].F(), condition.SpawnDegreeAngle.y);
        EXPECT_GE(a["distance"].F(), condition.SpawnDistance.x);
        EXPECT_LE(a["distance"].F(), condition.SpawnDistance.y);
    }
}

TEST(LabPlace, ASeedFixesTheAttemptsAndIsSetOnceForTheRun) {
    // Ends in --count without a value; the lambda below supplies it, so its runs differ in nothing
    // but the number of attempts.
    const std::vector<std::string> args{"place",   "--mode", "Red", "--condition",
                                        "Default", "--seed", "11",  "--count"};
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> a = args;
        a.insert(a.end(), extra.begin(), extra.end());
        return RunLab(a);
    };
    const Result five = with({"5"});
    const Result again = with({"5"});
    const Result three = with({"3"});
    ASSERT_EQ(five.rc, 0);
    EXPECT_EQ(five.out, again.out) << "the same seed must give the same attempts";
    const auto fiveLines = Lines(five.out);
    const auto threeLines = Lines(three.out);
    ASSERT_EQ(fiveLines.size(), 5u);
    ASSERT_EQ(threeLines.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(threeLines[i], fiveLines[i]) << "a shorter run is a prefix";
    // One seeding, then the generator runs on: reseeding per attempt would repeat the
    // first red position.
    std::set<std::string> reds;
    // Positions become text keys and equal ones fall together in the set, so five entries mean
    // five different places.
    for (const Json& a : JsonLines(five.out)) {
        const engine::Vector2 at = Vec(a["object_at"]);
        reds.insert(std::to_string(at.x) + "," + std::to_string(at.y));
    }
    EXPECT_EQ(reds.size(), 5u) << "every attempt draws its own red";

    Result other =
        RunLab({"place", "--mode", "Red", "--condition", "Default", "--seed", "12", "--count", "5"});
    EXPECT_NE(other.out, five.out) << "another seed must move the balls";
}

TEST(LabPlace, StrikingAtThePottingAimPotsAndGradesGoodAndAnAimErrorShowsInEveryMeasure) {
    const std::vector<std::string> base{"place",  "--mode", "Black",   "--condition", "MediumAngle",
                                        "--seed", "7",      "--count", "20",          "--strike"};
    const Result perfect = RunLab(base);
    ASSERT_EQ(perfect.rc, 0) << perfect.err;
    std::vector<std::string> erring = base;
    erring.insert(erring.end(), {"--aim-error", "6"});
    const Result off = RunLab(erring);
    ASSERT_EQ(off.rc, 0) << off.err;

    const std::vector<Json> good = JsonLines(perfect.out);
    const std::vector<Json> bad = JsonLines(off.out);
    ASSERT_EQ(good.size(), 20u);
    ASSERT_EQ(bad.size(), 20u);
    int goodPots = 0, badPots = 0;
    for (size_t i = 0; i < good.size(); ++i) {
        SCOPED_TRACE("attempt " + std::to_string(i));
        const Json& g = good[i];
        const Json& b = bad[i];
        EXPECT_EQ(g["cue_at"].items[0].number, b["cue_at"].items[0].number)
            << "the aim error must not move the balls";
        // Without an error the aim is the potting aim itself, so these are compared exactly and
        // not within a tolerance.
        EXPECT_EQ(g["aim"].number, g["pot_aim"].number);
        EXPECT_EQ(g["aim_difference"].number, 0.0);
        EXPECT_EQ(g["pot_angle_difference"].number, 0.0);
        EXPECT_EQ(g["ball_percentage_difference"].number, 0.0);
        EXPECT_EQ(g["grade"].text, "Good");
        // The potted flag is the object ball's pocket mark: it agrees with the pocket
        // its path reached.
        EXPECT_EQ(g["potted"].b, g["object_pocket"].kind == Json::Kind::String);
        EXPECT_EQ(b["potted"].b, b["object_pocket"].kind == Json::Kind::String);
        if (g["potted"].b) {
            EXPECT_EQ(g["object_pocket"].text, g["pocket"].text) << "potted, but elsewhere";
        }
        goodPots += g["potted"].b ? 1 : 0;
        badPots += b["potted"].b ? 1 : 0;

        // 1e-3°: the aim is the potting aim turned by the error, in floats.
        EXPECT_NEAR(b["aim"].number, b["pot_aim"].number + 6.0, 1e-3);
        EXPECT_NEAR(b["aim_difference"].number, 6.0, 1e-3);
        // aim_error must be the argument unchanged, so it is compared exactly, where the turned
        // aim above gets a tolerance.
        EXPECT_EQ(b["aim_error"].number, 6.0);
        EXPECT_NE(b["pot_angle_difference"].number, 0.0);
        // The grade follows the rounded ball difference and its inclusive limits.
        const double diff = std::fabs(b["ball_percentage_difference"].number);
        EXPECT_GT(diff, 0.0);
        // A difference of 2 is still Good, 3 is Ok, 5 is still Ok and 6 is a Miss. fabs has
        // dropped the sign, so errors to either side grade alike.
        const char* expected = diff <= 2.0 ? "Good" : (diff <= 5.0 ? "Ok" : "Miss");
        EXPECT_EQ(b["grade"].text, expected) << diff;
    }
    // A lab that did not strike, or struck another aim, would pot next to none of the
    // perfect shots or most of the 6° ones.
    EXPECT_GE(goodPots, 19);
    // One miss is tolerated among the 20 shots at the potting aim, and two pots among the 20
    // turned ones, where a pot counts whichever pocket it found.
    EXPECT_LE(badPots, 2);
}

// ---- window --------------------------------------------------------------------------------

// The struck aim of attempt `index` of a seeded place run, turned by aimError from the
// potting aim: the pocket the object ball's path reached first, or "" for none.
std::string PocketStruck(const std::vector<std::string>& where, long index, float aimError) {
    // A seeded run with a smaller count is a prefix of a longer one, so running index + 1 attempts
    // puts the wanted one last: index 3 needs --count 4. The attempts before it are struck again
    // too, so the cost grows with index.
    std::vector<std::string> args{"place"};
    args.insert(args.end(), where.begin(), where.end());
    args.insert(args.end(), {"--count", std::to_string(index + 1), "--strike", "--aim-error",
                             engine::FloatToText(aimError)});
    const Result r = RunLab(args);
    EXPECT_EQ(r.rc, 0) << r.err;
    const std::vector<Json> lines = JsonLines(r.out);
    if (lines.size() != static_cast<size_t>(index + 1)) return "?";
    const Json& last = lines.back();
    return last["object_pocket"].kind == Json::Kind::String ? last["object_pocket"].text : "";
}

// Checks window through a second command: an edge it reports is handed to place as an aim error,
// and the pocket struck must agree. lower and upper are degrees from the potting aim, the one at
// most 0 and the other at least 0.
TEST(LabWindow, EachAttemptsEdgesAgreeWithPlaceStrikeAimError) {
    struct Run {
        // Options common to window and place; the mode's name must stay at index 1, where the
        // trace below takes it from.
        std::vector<std::string> where;
        long count;
    };
    const Run runs[] = {
        {{"--mode", "Black", "--condition", "Default", "--seed", "3"}, 8},
        {{"--mode", "Red", "--condition", "WideAngle", "--seed", "9"}, 6},
        {{"--mode", "Color", "--condition", "LongRange", "--seed", "21"}, 5},
    };
    int windows = 0, clearOutside = 0;
    for (const Run& run : runs) {
        std::vector<std::string> args{"window"};
        args.insert(args.end(), run.where.begin(), run.where.end());
        args.insert(args.end(), {"--count", std::to_string(run.count), "--json"});
        const Result r = RunLab(args);
        ASSERT_EQ(r.rc, 0) << r.err;
        const std::vector<Json> lines = JsonLines(r.out);
        ASSERT_EQ(lines.size(), static_cast<size_t>(run.count));

        // The same attempts as place: the window's trials draw no random numbers.
        std::vector<std::string> placeArgs{"place"};
        placeArgs.insert(placeArgs.end(), run.where.begin(), run.where.end());
        placeArgs.insert(placeArgs.end(), {"--count", std::to_string(run.count)});
        const std::vector<Json> placed = JsonLines(RunLab(placeArgs).out);
        ASSERT_EQ(placed.size(), lines.size());

        for (size_t i = 0; i < lines.size(); ++i) {
            const Json& w = lines[i];
            SCOPED_TRACE(run.where[1] + " attempt " + std::to_string(i));
            EXPECT_EQ(w["attempt"].number, static_cast<double>(i));
            EXPECT_EQ(w["pocket"].text, placed[i]["pocket"].text);
            EXPECT_EQ(w["pot_aim"].number, placed[i]["pot_aim"].number);
            const float lower = w["lower"].F(), upper = w["upper"].F();
            EXPECT_LE(lower, 0.0f);
            EXPECT_GE(upper, 0.0f);
            // For example, lower -0.25 and upper 0.5 make a width of 0.75; the subtraction is done
            // in float and must match exactly.
            EXPECT_EQ(w["width"].F(), upper - lower);
            const std::string target = w["pocket"].text;
            // Without a pot at offset 0 there is no window to measure: the width must be 0 and
            // place must miss as well, and the edge checks are skipped.
            if (!w["pots_at_aim"].b) {
                EXPECT_EQ(w["width"].number, 0.0);
                EXPECT_NE(PocketStruck(run.where, static_cast<long>(i), 0.0f), target)
                    << "no window: the potting aim itself misses";
                continue;
            }
            ++windows;
            // Inside drops: both edges and the aim.
            EXPECT_EQ(PocketStruck(run.where, static_cast<long>(i), lower), target);
            EXPECT_EQ(PocketStruck(run.where, static_cast<long>(i), upper), target);
            // The nearest misses found beyond each edge miss, within 0.001°.
            const float lowerMiss = w["lower_miss"].F(), upperMiss = w["upper_miss"].F();
            // Each edge is bracketed between an aim that pots and one that does not, at most
            // 0.001° apart; place then strikes the missing side too.
            EXPECT_LE(lower - lowerMiss, 0.001f);
            EXPECT_LE(upperMiss - upper, 0.001f);
            EXPECT_NE(PocketStruck(run.where, static_cast<long>(i), lowerMiss), target);
            EXPECT_NE(PocketStruck(run.where, static_cast<long>(i), upperMiss), target);
            // 0.01° outside misses, except past a hole: a kiss or a jaw that pots again
            // further out, which the nearer miss above already shows.
            const bool lowerClear = PocketStruck(run.where, static_cast<long>(i), lower - 0.01f) != target;
            const bool upperClear = PocketStruck(run.where, static_cast<long>(i), upper + 0.01f) != target;
            // Adds 0, 1 or 2 for this window; counted instead of asserted because a hole may
            // rightly pot again there.
            clearOutside += (lowerClear ? 1 : 0) + (upperClear ? 1 : 0);
        }
    }
    // Of the 19 attempts in the three runs (8, 6 and 5), at least 15 must pot at the aim, so that
    // the edge checks above have run on enough windows. The bound after this one is integer
    // arithmetic: 15 windows have 30 sides and need 15·2·3/4 = 22 of them clear.
    EXPECT_GE(windows, 15);
    // Holes right beside an edge are the exception: a window search that stopped short
    // of the edge would pot 0.01° outside nearly every time.
    EXPECT_GE(clearOutside, windows * 2 * 3 / 4);
}

TEST(LabWindow, TheTableListsEachAttemptAndEndsWithTheMedianWidth) {
    const std::vector<std::string> where{"--mode", "Blue", "--condition", "ShortRange",
                                         "--seed", "4",    "--count",     "5"};
    std::vector<std::string> table{"window"}, json{"window"};
    table.insert(table.end(), where.begin(), where.end());
    json.insert(json.end(), where.begin(), where.end());
    json.push_back("--json");
    const Result t = RunLab(table);
    const Result j = RunLab(json);
    ASSERT_EQ(t.rc, 0) << t.err;
    const std::vector<std::string> lines = Lines(t.out);
    ASSERT_EQ(lines.size(), 7u) << t.out; // header, five attempts, the median
    EXPECT_EQ(lines[0].find("attempt"), lines[0].find_first_not_of(' '));
    std::vector<float> widths;
    for (const Json& w : JsonLines(j.out))
        widths.push_back(w["width"].F());
    // Exactly five, so after sorting index 2 is the median. The rows are compared before the sort,
    // while widths[i] still belongs to attempt i on line i + 1.
    ASSERT_EQ(widths.size(), 5u);
    for (size_t i = 0; i < widths.size(); ++i)
        EXPECT_NE(lines[i + 1].find(engine::FloatToFixed(widths[i], 3)), std::string::npos) << lines[i + 1];
    std::sort(widths.begin(), widths.end());
    EXPECT_EQ(lines[6], "median width: " + engine::FloatToFixed(widths[2], 3) +
                            " degrees over 5 attempts (0 without a window at the potting aim)");
}

// ---- pot-check -----------------------------------------------------------------------------

TEST(LabPotCheck, TheJsonObjectCountsEveryModeAndConditionOnce) {
    const Result r = RunLab({"pot-check", "--count", "3", "--seed", "5", "--json"});
    // Three attempts per combination are too few to promise the goal, so both outcomes pass here;
    // the last check ties the exit code to the counts.
    ASSERT_TRUE(r.rc == lab::kExitOk || r.rc == lab::kExitBelowGoal) << r.err;
    Json v;
    ASSERT_TRUE(JsonReader(r.out).Read(v)) << r.out;
    ASSERT_EQ(v.kind, Json::Kind::Object);
    ASSERT_EQ(v.fields.size(), 1u);
    const Json& combos = v["combinations"];
    ASSERT_EQ(combos.kind, Json::Kind::Array);
    // Eight modes times six conditions. With 48 entries and each of the 48 names found below, none
    // can be repeated or absent.
    ASSERT_EQ(combos.items.size(), 48u);
    std::set<std::string> seen;
    bool allMeetGoal = true;
    for (const Json& c : combos.items) {
        ASSERT_EQ(c.fields.size(), 4u);
        seen.insert(c["mode"].text + "/" + c["condition"].text);
        EXPECT_EQ(c["attempts"].number, 3.0);
        EXPECT_GE(c["potted"].number, 0.0);
        EXPECT_LE(c["potted"].number, 3.0);
        // The goal applies to every combination by itself, not to the total. It is
        // cross-multiplied instead of divided: 2 potted of 3 compares 200 with 3 times the goal.
        allMeetGoal =
            allMeetGoal && c["potted"].number * 100 >= c["attempts"].number * lab::kPottedGoalPercent;
    }
    // Walks the enums by number, so their values must run from 0 to 7 and from 0 to 5 without
    // gaps; a new mode or condition needs these bounds and the 48 raised.
    for (int m = 0; m < 8; ++m)
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(seen.count(std::string(Name(static_cast<BallSpawner::SpawnMode>(m))) + "/" +
                                 std::string(Name(static_cast<BallSpawner::SpawnConditionEnum>(c)))),
                      1u);
    EXPECT_EQ(r.rc, allMeetGoal ? lab::kExitOk : lab::kExitBelowGoal);
}

TEST(LabPotCheck, OneCombinationAloneCountsAsInTheFullRunAndFailuresAreItsMisses) {
    const Result full = RunLab({"pot-check", "--count", "12", "--seed", "3", "--json"});
    Json fullJson;
    ASSERT_TRUE(JsonReader(full.out).Read(fullJson));
    // -1 cannot be a count, so the comparison below fails if the full run has no such row.
    double fullPotted = -1;
    for (const Json& c : fullJson["combinations"].items)
        if (c["mode"].text == "Red" && c["condition"].text == "WideAngle") fullPotted = c["potted"].number;

    const Result one = RunLab(
        {"pot-check", "--count", "12", "--seed", "3", "--mode", "Red", "--condition", "WideAngle", "--json"});
    Json oneJson;
    ASSERT_TRUE(JsonReader(one.out).Read(oneJson));
    ASSERT_EQ(oneJson["combinations"].items.size(), 1u);
    EXPECT_EQ(oneJson["combinations"].items[0]["potted"].number, fullPotted);

    // With --failures each miss comes first as its own line, then the object. A
    // twentieth of a degree off the potting aim, some attempts pot and some do not.
    const std::vector<std::string> erring{"pot-check", "--count", "12",          "--seed",
                                          "3",         "--mode",  "Black",       "--condition",
                                          "Default",   "--json",  "--aim-error", "0.05"};
    std::vector<std::string> withFailures = erring;
    withFailures.push_back("--failures");
    const Result plain = RunLab(erring);
    const Result failures = RunLab(withFailures);
    EXPECT_EQ(failures.rc, plain.rc);
    std::vector<Json> lines = JsonLines(failures.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(Lines(failures.out).back(), Lines(plain.out).back()) << "the same attempts, the same counts";
    const Json summary = lines.back();
    // Taken off so that lines holds the misses alone; summary is a copy and survives the pop.
    lines.pop_back();
    const double potted = summary["combinations"].items[0]["potted"].number;
    ASSERT_GT(potted, 0.0) << "precondition: 0.05° off still pots some";
    ASSERT_LT(potted, 12.0) << "precondition: 0.05° off misses some";
    // One line per miss: 9 potted of 12 would leave 3.
    EXPECT_EQ(static_cast<double>(lines.size()), 12.0 - potted);
    for (const Json& f : lines) {
        EXPECT_FALSE(f["potted"].b);
        EXPECT_EQ(f["aim_error"].F(), 0.05f);
        EXPECT_EQ(f["mode"].text, "Black");
    }
}

TEST(LabPotCheck, AThinRedThatMissesAtThePottingAimMeetsTheCueBallAgainLaterInTheShot) {
    // The Red WideAngle misses at the potting aim: the cue ball keeps most of its speed
    // after a 56-66° cut, comes off a cushion and meets the slower object ball again,
    // seconds later, with the two far apart in between. One contact resolved over
    // several steps would flag neighbouring records instead.
    const Result r = RunLab({"pot-check", "--count", "300", "--seed", "9173", "--mode", "Red", "--condition",
                             "WideAngle", "--failures"});
    ASSERT_TRUE(r.rc == lab::kExitOk || r.rc == lab::kExitBelowGoal) << r.err;
    std::vector<Json> misses;
    for (const std::string& line : Lines(r.out)) {
        Json j;
        // Without --json the misses are still JSON lines but the summary is a text table, so lines
        // that do not open with a brace are passed over.
        if (!line.empty() && line[0] == '{' && JsonReader(line).Read(j)) misses.push_back(j);
    }
    ASSERT_GE(misses.size(), 2u) << r.out;
    for (const Json& m : misses) {
        SCOPED_TRACE("attempt " + std::to_string(static_cast<int>(m["attempt"].number)));
        EXPECT_FALSE(m["potted"].b);
        const std::vector<Json>& steps = m["cue_ball_contact_steps"].items;
        ASSERT_EQ(static_cast<double>(steps.size()), m["cue_ball_contacts"].number);
        ASSERT_GE(steps.size(), 2u) << "a second contact";
        for (size_t i = 1; i < steps.size(); ++i)
            EXPECT_GE(steps[i].number - steps[i - 1].number, 10.0)
                << "contacts a tenth of a second apart at least";
    }
}

TEST(LabPotCheck, TheTableShowsEachCombinationsShare) {
    const Result r = RunLab({"pot-check", "--count", "4", "--mode", "Blue"});
    ASSERT_TRUE(r.rc == lab::kExitOk || r.rc == lab::kExitBelowGoal) << r.err;
    const auto lines = Lines(r.out);
    // Header, six conditions, the total, the goal.
    ASSERT_EQ(lines.size(), 9u) << r.out;
    EXPECT_NE(lines[0].find("share"), std::string::npos);
    for (int c = 0; c < 6; ++c) {
        const std::string& line = lines[static_cast<size_t>(c) + 1];
        // rfind with position 0 can match at the start alone, which makes it a starts-with test.
        EXPECT_EQ(line.rfind("Blue", 0), 0u) << line;
        EXPECT_NE(line.find(std::string(Name(static_cast<BallSpawner::SpawnConditionEnum>(c)))),
                  std::string::npos);
        EXPECT_NE(line.find(" %"), std::string::npos) << line;
    }
    EXPECT_EQ(lines[7].rfind("all", 0), 0u);
    EXPECT_NE(lines[8].find(r.rc == lab::kExitOk ? "met" : "not met"), std::string::npos);
}

// ---- difficulty and daily --------------------------------------------------------------------

TEST(LabDifficulty, TheChanceIsTheMeanNormalMassInsideTheWindowsWindowPrints) {
    const std::vector<std::string> where{"--mode", "Red", "--condition", "ShortRange",
                                         "--seed", "6",   "--count",     "12"};
    std::vector<std::string> windowArgs{"window"};
    windowArgs.insert(windowArgs.end(), where.begin(), where.end());
    windowArgs.push_back("--json");
    const std::vector<Json> windows = JsonLines(RunLab(windowArgs).out);
    ASSERT_EQ(windows.size(), 12u);
    for (const char* sigma : {"0", "0.25", "1"}) {
        SCOPED_TRACE(sigma);
        std::vector<std::string> args{"difficulty", "--sigma", sigma};
        args.insert(args.end(), where.begin(), where.end());
        const Result r = RunLab(args);
        ASSERT_EQ(r.rc, 0) << r.err;
        const std::vector<std::string> lines = Lines(r.out);
        ASSERT_EQ(lines.size(), 3u) << r.out; // header, the one setting, the note
        double chance = 0.0;
        for (const Json& w : windows)
            chance +=
                Veltrane::Snooker::Training::PotChance(w["lower"].F(), w["upper"].F(), std::stof(sigma));
        // The mean over the 12 attempts as a percentage: chances adding up to 9 give 75.00 %. It
        // is built as text because the row is searched for the printed figure.
        const std::string share = engine::FloatToFixed(static_cast<float>(chance * 100.0 / 12.0), 2) + " %";
        EXPECT_NE(lines[1].find(share), std::string::npos) << lines[1] << " vs " << share;
        // The mode is padded to eight columns, which puts five blanks after Red.
        EXPECT_EQ(lines[1].rfind("Red     ShortRange", 0), 0u) << lines[1];
    }
}

TEST(LabDaily, TheDaysAttemptsArePlaceOfTheDaysSeedAndDifferByDay) {
    const Result r = RunLab({"daily", "--date", "2026-12-26"});
    ASSERT_EQ(r.rc, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(RunLab({"daily", "--date", "2026-12-26"}).out, r.out)
        << "a date always gives the same attempts";
    EXPECT_NE(RunLab({"daily", "--date", "2026-12-27"}).out, r.out);
    // The same attempts as place with the day's seed in the daily setting, figure for figure.
    const auto days = Veltrane::Snooker::Training::DaysOfDate("2026-12-26");
    // The date is a real one, so days holds a value to dereference. daily is given no seed, and
    // this is the one its attempts must come from.
    const std::string seed = std::to_string(Veltrane::Snooker::Training::DailySeed(*days));
    const std::vector<Json> placed = JsonLines(
        RunLab({"place", "--mode", "Red", "--condition", "Default", "--seed", seed, "--count", "20"}).out);
    ASSERT_EQ(placed.size(), 20u);
    for (size_t i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        const Json& p = placed[i];
        // Figures go through float before they are turned into text, so the digits are those of a
        // float and not of the parsed double.
        auto f = [](const Json& v) { return engine::FloatToText(v.F()); };
        // The line's layout is fixed here word for word: date, attempt, ball, pocket, then the x
        // and y of cue, object and potting direction.
        const std::string want = "2026-12-26 " + std::to_string(i) + " " + p["object_ball"].text + " " +
                                 p["pocket"].text + " cue " + f(p["cue_at"].items[0]) + " " +
                                 f(p["cue_at"].items[1]) + " object " + f(p["object_at"].items[0]) + " " +
                                 f(p["object_at"].items[1]) + " pot " + f(p["pot_direction"].items[0]) + " " +
                                 f(p["pot_direction"].items[1]);
        EXPECT_EQ(lines[i], want);
    }
}

// ---- The command line ------------------------------------------------------------------------

TEST(LabCommandLine, HelpListsTheCommandsAndTheNames) {
    for (const char* flag : {"--help", "-h", "help"}) {
        const Result r = RunLab({flag});
        EXPECT_EQ(r.rc, 0);
        EXPECT_EQ(r.out, lab::UsageText());
        EXPECT_EQ(r.err, "");
    }
    const std::string usage = lab::UsageText();
    for (const char* word : {"place", "pot-check", "window", "difficulty", "daily", "--sigma", "--date",
                             "--strike", "--aim-error", "--json", "Color", "LongRange"})
        EXPECT_NE(usage.find(word), std::string::npos) << word;
    // After a command too, --help prints the usage instead of running it.
    EXPECT_EQ(RunLab({"place", "--help"}).out, usage);
}

// Each case is one way to go wrong. Names are case-sensitive, so black is refused; 2026 is no leap
// year, so its 29 February is no date; --aim-error has no meaning without --strike; and an option
// that one command knows is still refused by another, such as --json for place.
TEST(LabCommandLine, RefusesBadInputWithAClearMessageAndExitCodeTwo) {
    struct Case {
        std::vector<std::string> args;
        // The full error text but for the newline, which the loop adds. The lab's prefix and hint
        // are part of it, so rewording a message there means changing it here.
        const char* message;
    } cases[] = {
        {{}, "larkspire-lab: no command given (try --help)"},
        {{"shoot"}, "larkspire-lab: unknown command 'shoot' (try --help)"},
        {{"place", "--fly"}, "larkspire-lab: unknown argument '--fly' for place (try --help)"},
        {{"place", "7"}, "larkspire-lab: unknown argument '7' for place (try --help)"},
        {{"place", "--mode", "Purple"},
         "larkspire-lab: unknown spawn mode 'Purple'; one of Black, Pink, Blue, Brown, Green, Yellow, Color, "
         "Red "
         "(try --help)"},
        {{"place", "--mode", "black"},
         "larkspire-lab: unknown spawn mode 'black'; one of Black, Pink, Blue, Brown, Green, Yellow, Color, "
         "Red "
         "(try --help)"},
        {{"place", "--condition=Hard"},
         "larkspire-lab: unknown spawn condition 'Hard'; one of Default, StraightBall, MediumAngle, "
         "WideAngle, "
         "ShortRange, LongRange (try --help)"},
        {{"place", "--mode"}, "larkspire-lab: --mode needs a spawn mode (try --help)"},
        {{"place", "--count", "0"},
         "larkspire-lab: --count needs a whole number from 1 to 10000000, not '0' (try --help)"},
        {{"pot-check", "--count", "1e3"},
         "larkspire-lab: --count needs a whole number from 1 to 10000000, not '1e3' (try --help)"},
        {{"place", "--seed", "-1"},
         "larkspire-lab: --seed needs a whole number from 0 to 4294967295, not '-1' (try --help)"},
        {{"place", "--aim-error", "2"}, "larkspire-lab: --aim-error needs --strike (try --help)"},
        {{"place", "--strike", "--aim-error", "91"},
         "larkspire-lab: --aim-error needs degrees from -90 to 90, not '91' (try --help)"},
        {{"place", "--strike", "--aim-error", "nan"},
         "larkspire-lab: --aim-error needs degrees from -90 to 90, not 'nan' (try --help)"},
        {{"place", "--strike=yes"}, "larkspire-lab: --strike takes no value (try --help)"},
        {{"place", "--json"}, "larkspire-lab: unknown argument '--json' for place (try --help)"},
        {{"pot-check", "--strike"}, "larkspire-lab: unknown argument '--strike' for pot-check (try --help)"},
        {{"--help", "place"}, "larkspire-lab: --help takes no further arguments (try --help)"},
        {{"window", "--strike"}, "larkspire-lab: unknown argument '--strike' for window (try --help)"},
        {{"window", "--aim-error", "1"},
         "larkspire-lab: unknown argument '--aim-error' for window (try --help)"},
        {{"window", "--failures"}, "larkspire-lab: unknown argument '--failures' for window (try --help)"},
        {{"daily"}, "larkspire-lab: daily needs --date YYYY-MM-DD (try --help)"},
        {{"daily", "--date", "2026-02-29"},
         "larkspire-lab: --date needs a real date YYYY-MM-DD from 1970 on, not '2026-02-29' (try --help)"},
        {{"daily", "--date", "2026-12-26T10:00:00Z"},
         "larkspire-lab: --date needs a real date YYYY-MM-DD from 1970 on, not '2026-12-26T10:00:00Z' (try "
         "--help)"},
        {{"daily", "--date", "2026-12-26", "--count", "3"},
         "larkspire-lab: unknown argument '--count' for daily (it takes --date YYYY-MM-DD) (try --help)"},
        {{"difficulty", "--sigma", "-1"},
         "larkspire-lab: --sigma needs degrees from 0 to 10, not '-1' (try --help)"},
        {{"difficulty", "--json"}, "larkspire-lab: unknown argument '--json' for difficulty (try --help)"},
    };
    for (const Case& c : cases) {
        const Result r = RunLab(c.args);
        EXPECT_EQ(r.rc, lab::kExitUsage) << c.message;
        EXPECT_EQ(r.err, std::string(c.message) + "\n");
        EXPECT_EQ(r.out, "") << "nothing is run after a bad command line";
    }
}

} // namespace
