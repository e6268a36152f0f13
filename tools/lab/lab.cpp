// The shot lab's commands: option parsing, placing and striking attempts, the JSON
// lines, the pot-check table and the potting windows; see lab.h.
#include "lab/lab.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/detmath.h"
#include "engine/flags.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/text.h"
#include "player/shot_grade.h"
#include "scene/daily_data.h"
#include "scene/scenarios.h"
#include "scene/spawner_data.h"
#include "scene/table_scene.h"
#include "setup/ball_spawner.h"
#include "simulation/ball.h"
#include "simulation/colliders.h"
#include "simulation/pocket.h"
#include "simulation/snooker_math.h"
#include "simulation/snooker_physic_engine.h"
#include "training/expected_pots.h"
#include "training/potting_window.h"
#include "training/shot_log.h"

namespace lab {
namespace {

using engine::Vector2;
using Veltrane::Snooker::BallSpawner;
using Veltrane::Snooker::ShotGrade;
using Veltrane::Snooker::StrikeRecord;
using Veltrane::Snooker::Physic::Ball;
using Veltrane::Snooker::Physic::Pocket;
using Veltrane::Snooker::Physic::SnookerMath;
using Mode = BallSpawner::SpawnMode;
using Condition = BallSpawner::SpawnConditionEnum;

// Modes are reached by casting 0 to 7 to Mode, here and in the loops of pot-check and difficulty.
// The enum therefore has to stay contiguous from 0 and this count has to grow with it, or a new
// mode can neither be named on the command line nor turn up in a full run. kConditionCount works
// the same way for conditions.
constexpr int kModeCount = 8;
constexpr int kConditionCount = 6;
// The bound appears as plain digits in the error text of --count and in the help, so a new value
// has to be written there too.
constexpr long kMaxCount = 10000000;
// Aim errors beyond a quarter turn aim away from the object ball altogether.
constexpr float kMaxAimError = 90.0f;

// ---- Command line -----------------------------------------------------------------------

enum class Command { Help, Place, PotCheck, Window, Difficulty, Daily };

// The defaults are those of place and window; Parse raises count to 100 for pot-check and
// difficulty before it reads any flag. An empty mode or condition means Black or Default to place
// and window, but "run them all" to pot-check and difficulty.
struct Options {
    Command command = Command::Help;
    std::optional<Mode> mode;
    std::optional<Condition> condition;
    std::uint32_t seed = 1;
    long count = 1;
    bool strike = false;
    float aimError = 0.0f;
    // Kept apart from the value because an explicit --aim-error 0 leaves aimError at its default,
    // and place still has to refuse it when --strike is absent.
    bool aimErrorGiven = false;
    bool json = false;
    bool failures = false;
    float sigma = 0.5f;
    std::string date;
};

// When error is set, options holds only what was read up to the bad argument, so Run looks at
// error first and drops the rest.
struct Parsed {
    Options options;
    std::string error; // empty when the command line was good
};

// The match is exact, case included, against the same Name() that the JSON lines print, so a mode
// copied from the output is accepted back. Parse turns an empty result into an error listing the
// valid names.
std::optional<Mode> ParseMode(const std::string& text) {
    for (int i = 0; i < kModeCount; ++i)
        if (Name(static_cast<Mode>(i)) == text) return static_cast<Mode>(i);
    return std::nullopt;
}

std::optional<Condition> ParseCondition(const std::string& text) {
    for (int i = 0; i < kConditionCount; ++i)
        if (Name(static_cast<Condition>(i)) == text) return static_cast<Condition>(i);
    return std::nullopt;
}

// Joins the names with commas for both the error message and the help text, so the two lists
// cannot drift apart.
std::string ModeNames() {
    std::string s;
    for (int i = 0; i < kModeCount; ++i)
        s += (i ? ", " : "") + std::string(Name(static_cast<Mode>(i)));
    return s;
}

std::string ConditionNames() {
    std::string s;
    for (int i = 0; i < kConditionCount; ++i)
        s += (i ? ", " : "") + std::string(Name(static_cast<Condition>(i)));
    return s;
}

// The first argument picks the command and its defaults, then the flags are read in order against
// what that command accepts. The first bad argument ends the parse, and a flag given twice keeps
// its last value. Rules that involve two flags are checked after the loop, so the order of the
// flags does not matter.
Parsed Parse(const std::vector<std::string>& args) {
    Parsed r;
    // Writes the message into r and hands back a copy, so any branch can leave Parse with a single
    // return.
    auto fail = [&r](std::string message) {
        r.error = "larkspire-lab: " + std::move(message) + " (try --help)";
        return r;
    };
    if (args.empty()) return fail("no command given");

    size_t first = 1;
    const std::string& command = args[0];
    if (command == "--help" || command == "-h" || command == "help") {
        r.options.command = Command::Help;
        if (args.size() > 1) return fail("--help takes no further arguments");
        return r;
    }
    if (command == "place") {
        r.options.command = Command::Place;
    } else if (command == "pot-check") {
        r.options.command = Command::PotCheck;
        r.options.count = 100;
    } else if (command == "window") {
        r.options.command = Command::Window;
    } else if (command == "difficulty") {
        r.options.command = Command::Difficulty;
        r.options.count = 100;
    } else if (command == "daily") {
        r.options.command = Command::Daily;
    } else {
        return fail("unknown command '" + command + "'");
    }
    // These stand for the command in the flag chain below. Window has none of its own, since its
    // flags are the shared ones and --json, which is open to whatever is neither place nor
    // difficulty once daily has been dealt with.
    const bool place = r.options.command == Command::Place;
    const bool potCheck = r.options.command == Command::PotCheck;
    const bool difficulty = r.options.command == Command::Difficulty;
    const bool daily = r.options.command == Command::Daily;

    engine::FlagReader flags(args, first);
    while (flags.Next()) {
        const std::string& a = flags.Argument();
        const std::string& name = flags.Name();
        std::string value;
        // Puts the flag's value into the outer variable and reports whether there was one, which
        // leaves each branch free to word its own complaint about a missing value.
        auto takeValue = [&]() -> bool {
            const auto v = flags.Value();
            if (v) value = *v;
            return v.has_value();
        };
        // A value attached to a plain switch is an error instead of being dropped unnoticed.
        auto noValue = [&]() { return !flags.HasInlineValue(); };

        if (name == "--help" || name == "-h") {
            if (!noValue()) return fail("--help takes no value");
            r.options.command = Command::Help;
        } else if (daily && name == "--date") {
            if (!takeValue()) return fail("--date needs a date YYYY-MM-DD");
            // The length test holds the text to the ten characters of YYYY-MM-DD, because RunDaily
            // prints it back as typed. RunDaily also dereferences the result of DaysOfDate without
            // testing it, and this check is what makes that valid.
            if (value.size() != 10 || !Veltrane::Snooker::Training::DaysOfDate(value))
                return fail("--date needs a real date YYYY-MM-DD from 1970 on, not '" + value + "'");
            r.options.date = value;
        } else if (daily) {
            // Closes the chain for daily: its attempts depend on the date alone, so the mode, seed
            // and count flags below are refused here and not silently ignored.
            return fail("unknown argument '" + a + "' for daily (it takes --date YYYY-MM-DD)");
        } else if (difficulty && name == "--sigma") {
            if (!takeValue()) return fail("--sigma needs an angle in degrees");
            auto d = engine::ParseFloat(value, 0.0f, 10.0f);
            if (!d) return fail("--sigma needs degrees from 0 to 10, not '" + value + "'");
            r.options.sigma = *d;
        } else if (name == "--mode") {
            if (!takeValue()) return fail("--mode needs a spawn mode");
            r.options.mode = ParseMode(value);
            if (!r.options.mode) return fail("unknown spawn mode '" + value + "'; one of " + ModeNames());
        } else if (name == "--condition") {
            if (!takeValue()) return fail("--condition needs a spawn condition");
            r.options.condition = ParseCondition(value);
            if (!r.options.condition)
                return fail("unknown spawn condition '" + value + "'; one of " + ConditionNames());
        } else if (name == "--seed") {
            if (!takeValue()) return fail("--seed needs a number");
            auto n = engine::ParseInteger<std::uint32_t>(value, 0, std::numeric_limits<std::uint32_t>::max());
            if (!n) return fail("--seed needs a whole number from 0 to 4294967295, not '" + value + "'");
            r.options.seed = *n;
        } else if (name == "--count") {
            if (!takeValue()) return fail("--count needs a number");
            // The lower bound of 1 matters beyond the message: Percent divides by the attempts,
            // and the median code indexes into a list holding one width per attempt. Both need at
            // least one.
            auto n = engine::ParseInteger<long>(value, 1, kMaxCount);
            if (!n) return fail("--count needs a whole number from 1 to 10000000, not '" + value + "'");
            r.options.count = *n;
        } else if (place && name == "--strike") {
            if (!noValue()) return fail("--strike takes no value");
            r.options.strike = true;
        } else if ((place || potCheck) && name == "--aim-error") {
            if (!takeValue()) return fail("--aim-error needs an angle in degrees");
            auto d = engine::ParseFloat(value, -kMaxAimError, kMaxAimError);
            if (!d) return fail("--aim-error needs degrees from -90 to 90, not '" + value + "'");
            r.options.aimError = *d;
            r.options.aimErrorGiven = true;
        } else if (!place && !difficulty && name == "--json") {
            if (!noValue()) return fail("--json takes no value");
            r.options.json = true;
        } else if (potCheck && name == "--failures") {
            if (!noValue()) return fail("--failures takes no value");
            r.options.failures = true;
        } else {
            return fail("unknown argument '" + a + "' for " + command);
        }
    }
    // Without --strike, place never reads the aim error, so accepting it would suggest an effect
    // it does not have. Pot-check strikes each attempt and needs no such rule.
    if (place && r.options.aimErrorGiven && !r.options.strike) return fail("--aim-error needs --strike");
    if (daily && r.options.date.empty()) return fail("daily needs --date YYYY-MM-DD");
    return r;
}

// ---- The table ----------------------------------------------------------------------------

// The full-size table with its simulation and the spawner wired as in the game.
struct Lab {
    // The spawner is configured and given its engine before the scene starts, so that whatever
    // runs at the start finds the table complete.
    Lab() : t(scenes::BuildShotTable(scene)) {
        spawner = scene.CreateObject("Spawner")->AddComponent<BallSpawner>();
        scenes::ConfigureSpawner(*spawner, t.table);
        spawner->Engine = t.engine;
        scene.Start(); // the engine gathers the cushions and jaws
    }
    // Has to stay declared before t: members are constructed in the order of declaration, and
    // BuildShotTable is handed this scene while t is being initialised.
    engine::Scene scene;
    scenes::ShotTable t;
    BallSpawner* spawner = nullptr;
};

// The ball and the pocket are pointers into the Lab's scene, so an Attempt must not outlive its
// Lab. The positions and directions are copies taken at placement and stay readable after the
// balls have moved. Attempts of one Lab share its cue ball, so each is struck or measured before
// the next is placed.
struct Attempt {
    Mode mode{};
    Condition condition{};
    long index = 0;
    Ball* objectBall = nullptr;
    Vector2 objectAt{};
    Pocket* pocket = nullptr;
    Vector2 cueAt{};
    Vector2 potAngle{};        // the cue ball's unit direction that pots
    Vector2 objectDirection{}; // the object ball's unit direction to the pocket
    float cutAngle = 0.0f;
    float distance = 0.0f;
    bool outsideCondition = false; // the spawner gave up and used its last draw
    bool withoutPotSearch = false; // no pottable pocket: placed on a straight line
};

Attempt Place(Lab& lab, Mode mode, Condition condition, long index, engine::LogCapture& log) {
    // The flags at the end of this function are read from the log, so it has to hold the lines of
    // this placement alone. Without the clearing, one failed draw would mark each later attempt as
    // well.
    log.Clear();
    BallSpawner& s = *lab.spawner;
    s.CurrentSpawnMode = mode;
    s.CurrentSpawnConditionState = condition;
    Attempt a;
    a.mode = mode;
    a.condition = condition;
    a.index = index;
    s.SpawnBall(a.objectBall, a.potAngle, a.objectDirection);
    Ball* white = lab.t.table.whiteBall;
    // The player controller shows the cue ball once the attempt is placed.
    white->gameObject().SetActive(true);
    a.objectAt = a.objectBall->CircleCenter();
    a.cueAt = white->CircleCenter();
    a.pocket = s.TargetPocket;
    // The spawner's own two figures for the placement it accepted.
    const float R = a.objectBall->Radius() + white->Radius();
    // The cue ball's centre at the moment of contact, one sum of radii behind the object ball on
    // the line to the pocket. With the object ball at (10,0), direction (1,0) and R = 2 it is
    // (8,0). A cue ball at (0,0) then has a cut angle of 0 degrees, and one at (0,-8) travels
    // along (0.707,0.707), which makes 45 degrees.
    const Vector2 contact = a.objectAt - a.objectDirection * R;
    a.cutAngle =
        (engine::det::Acos(Vector2::Dot((contact - a.cueAt).Normalized(), a.objectDirection.Normalized())) *
         180.0f) /
        SnookerMath::Pi;
    // Measured to the contact position and not to the object ball's centre, so it is the way the
    // cue ball travels before it hits.
    a.distance = SnookerMath::RelativeDistance(a.cueAt, contact);
    // The text has to match what the spawner logs. If the wording changed there, the flag would
    // simply stay false, and the fml column of pot-check would read 0 without any error.
    a.outsideCondition = log.Contains("fml");
    a.withoutPotSearch = log.Contains("NoPotablePocket");
    return a;
}

// One way the object ball was turned after it started rolling, and by what.
struct Turn {
    // Index into the object ball's SimulationPath of the first record that shows the new
    // direction.
    int step = 0;
    std::string by; // the collider's (or the cue ball's) scene object name
};

struct Strike {
    float aimError = 0.0f;
    float aim = 0.0f;         // world yaw struck
    bool potted = false;      // the object ball's SimulationGoal
    std::string objectPocket; // the first pocket its path reached; empty if none
    std::string cuePocket;    // the same for the cue ball (an in-off)
    StrikeRecord record;
    ShotGrade grade = ShotGrade::Miss;
    // Taken from the first path record faster than 0.5, and left at 0 when the object ball never
    // gets that fast, as after a clear miss.
    float objectSpeed = 0.0f; // right after the cue ball's contact
    Vector2 objectEnd{};
    // How near the object ball's centre came to the target pocket's capture circle
    // (0 or less: inside).
    float targetMiss = 0.0f;
    std::vector<Turn> turns;
    int cueBallContacts = 0; // records of the cue ball flagged with a ball contact
    // Their record indices: a second contact many steps after the first is a kiss later
    // in the shot, not one contact resolved over several steps.
    std::vector<int> cueBallContactSteps;
};

std::string FirstPocketReached(const Lab& lab, const Ball& ball) {
    // Records are walked in the order of time, so the earliest one that lies in a pocket decides,
    // and if two pockets accepted the same record the one listed first would win. This looks at
    // positions only; whether the simulation counted the pot is a separate mark on the ball. An
    // empty result means no record reached a pocket.
    for (const auto& s : ball.SimulationPath)
        for (const Pocket* p : lab.t.table.pockets)
            if (p->CheckBallGoal(s.Position)) return p->gameObject().name();
    return {};
}

// Distance from p to the nearest point of the segment, not of the endless line through it. From
// (0,0) to (10,0) with p = (13,4), t comes out as 1.3 and is clamped to 1, so the nearest point is
// the end (10,0) and the distance is 5. A segment of zero length keeps t at 0 and gives the
// distance to a.
float SegmentDistance(Vector2 a, Vector2 b, Vector2 p) {
    const Vector2 ab = b - a;
    const float len2 = Vector2::Dot(ab, ab);
    float t = len2 > 0.0f ? Vector2::Dot(p - a, ab) / len2 : 0.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return (a + ab * t - p).Magnitude();
}

// What stands nearest the object ball's edge at a turn: a cushion, a jaw or the cue ball.
std::string TurnedBy(const Lab& lab, const Ball& object, Vector2 at, Vector2 cueAt) {
    const float r = object.Radius();
    // The cue ball is the starting candidate, so there is always an answer, and a cushion or jaw
    // has to be strictly nearer to replace it. The cause is inferred from nearness at that record,
    // not read from a collision.
    std::string best = lab.t.table.whiteBall->gameObject().name();
    // Gaps run from edge to edge: two radii come off here and at a jaw, but only the object ball's
    // own at a cushion, which is a line without thickness. Centres 5.3 apart with radii of 2.6
    // leave 0.1. An overlap gives a negative gap, so the deepest overlap wins.
    float gap = (cueAt - at).Magnitude() - r - lab.t.table.whiteBall->Radius();
    for (const auto* c : lab.t.table.cushions) {
        const float d = SegmentDistance(c->StartCushion, c->EndCushion, at) - r;
        if (d < gap) gap = d, best = c->gameObject().name();
    }
    for (const auto* j : lab.t.table.jaws) {
        const float d = (j->ThisCircleCenter - at).Magnitude() - j->ThisRadius - r;
        if (d < gap) gap = d, best = j->gameObject().name();
    }
    return best;
}

// Grades the aim, computes the shot, then reads the result back from the two balls' paths. The
// engine is given the aim and the object ball but no positions, so the table must still stand as
// Place left it for this same attempt.
Strike StrikeAttempt(Lab& lab, const Attempt& a, float aimError) {
    Ball* white = lab.t.table.whiteBall;
    Ball* object = a.objectBall;
    Strike s;
    s.aimError = aimError;
    // The error is added to the yaw in degrees and the sum is not wrapped: a potting yaw of 170
    // with an error of 20 is struck at 190.
    const float potAim = SnookerMath::AngleVectorToFloat(a.potAngle);
    s.aim = potAim + aimError;

    // The measures are taken from the aim alone, before the shot is computed.
    Veltrane::Snooker::AimReading reading;
    reading.WhiteBallPosition = a.cueAt;
    reading.ObjectBallPosition = a.objectAt;
    reading.RadiusSum = white->Radius() + object->Radius();
    reading.CurrentAimAngleWorld = s.aim;
    // The aim view's look-at yaw at the object ball, in [0, 360) as the engine reports
    // an Euler angle.
    float look = SnookerMath::AngleVectorToFloat((a.objectAt - a.cueAt).Normalized());
    // A yaw of -30 becomes 330, while 45 stays as it is.
    if (look < 0.0f) look += 360.0f;
    reading.LookOnObjectBallAngle = look;
    // The reference stays the unturned potting direction, while CurrentAimAngleWorld above carries
    // the error. With both turned, the measures would have nothing to compare.
    reading.RealAimAngleVector = a.potAngle;
    s.record = Veltrane::Snooker::RecordStrike(Veltrane::Snooker::MeasureAim(reading));
    s.grade = s.record.Grade;

    // StartSimulation takes no aim as an argument, so the cue ball and the yaw have to be in the
    // shared aim object before the call. The shot is complete when the call returns, since the
    // goal mark and the paths are read straight afterwards.
    lab.t.aim->WhiteBall = white;
    lab.t.aim->CurrentAimAngleWorld = s.aim;
    lab.t.engine->StartSimulation(scenes::ShotParameters::kStartDelay, object);
    // The mark is not compared with the attempt's target pocket, so a fluke elsewhere has to be
    // recognised from objectPocket, which names the pocket the path reached.
    s.potted = object->SimulationGoal;
    s.objectPocket = FirstPocketReached(lab, *object);
    s.cuePocket = FirstPocketReached(lab, *white);

    const auto& path = object->SimulationPath;
    const auto& cuePath = white->SimulationPath;
    // Starts at infinity so that the first record always lowers it. If the path has no records it
    // stays there, and Num writes it as null.
    s.targetMiss = std::numeric_limits<float>::infinity();
    bool rolling = false;
    // A turn: the direction changes by more than about 1° between two records while
    // the ball moves faster than this (slower, it only wobbles about rest).
    constexpr float kMovingSpeed = 0.5f;
    // This is the cosine of 1 degree, rounded. The dot product of two unit vectors falls as the
    // angle between them grows, so a value below it means a larger turn.
    constexpr float kStraightCos = 0.99985f;
    for (size_t i = 0; i < path.size(); ++i) {
        const Vector2 v = path[i].Velocity;
        const float speed = v.Magnitude();
        // Distance to the pocket's centre less its radius: 4.0 from a pocket of radius 3.5 is a
        // miss by 0.5. The smallest value over the path is kept, so a ball that rattles and runs
        // away still shows how close it came.
        const float miss =
            SnookerMath::RelativeDistance(path[i].Position, a.pocket->CircleCenter) - a.pocket->Radius;
        if (miss < s.targetMiss) s.targetMiss = miss;
        // The launch itself is not a turn, hence the continue. Rolling is never reset, so
        // objectSpeed keeps this first value however much the ball slows down or is hit again
        // later.
        if (!rolling && speed > kMovingSpeed) {
            rolling = true;
            s.objectSpeed = speed;
            continue;
        }
        if (rolling && i > 0) {
            // Each record is compared with the one just before it. Velocities (3,0) and (3,0.1)
            // differ by about 1.9 degrees, a dot product of 0.9994, and count as a turn; (3,0) and
            // (3,0.03) give 0.99995 and do not. A bounce spread over several records can therefore
            // add several turns, while a bend of less than a degree per record adds none.
            const Vector2 before = path[i - 1].Velocity;
            if (before.Magnitude() > kMovingSpeed && speed > kMovingSpeed &&
                Vector2::Dot(before.Normalized(), v.Normalized()) < kStraightCos) {
                // The two paths are matched by index. Where the cue ball's has fewer records, its
                // last position stands for the remaining steps.
                const Vector2 cueAt = i < cuePath.size() ? cuePath[i].Position : cuePath.back().Position;
                s.turns.push_back({static_cast<int>(i), TurnedBy(lab, *object, path[i].Position, cueAt)});
            }
        }
    }
    if (!path.empty()) s.objectEnd = path.back().Position;

    // This counts flagged records, not separate hits: flags at steps 40, 41 and 300 give a count
    // of 3, and only the list of steps shows that the first two belong together.
    for (size_t i = 0; i < cuePath.size(); ++i)
        if (cuePath[i].CollisionWithBall) {
            ++s.cueBallContacts;
            s.cueBallContactSteps.push_back(static_cast<int>(i));
        }
    return s;
}

// ---- Output --------------------------------------------------------------------------------

// Shortest text that reads back as the same float; JSON has no NaN or infinity.
std::string Num(float v) {
    if (!std::isfinite(v)) return "null";
    return engine::FloatToText(v);
}

std::string Vec(Vector2 v) {
    return "[" + Num(v.x) + "," + Num(v.y) + "]";
}

// Names come from our own scene data, but a quote would still break the line.
std::string Str(std::string_view s) {
    // A backslash needs the same treatment as a quote, as it would otherwise change the meaning of
    // the character after it. The text a"b comes out as "a\"b".
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// A ball that reached no pocket has an empty name, which a reader of the JSON should see as null
// and not as a pocket called "".
std::string NameOrNull(const std::string& s) {
    return s.empty() ? "null" : Str(s);
}

// Writes one complete JSON object on a line of its own. When s is null the strike's keys are left
// out altogether, not written as null, so a reader tells a struck attempt by the presence of
// "potted". Each key after the first brings its own leading comma, which lets the second group
// follow the first directly.
void WriteAttempt(std::ostream& out, const Attempt& a, const Strike* s) {
    out << "{\"attempt\":" << a.index << ",\"mode\":" << Str(Name(a.mode))
        << ",\"condition\":" << Str(Name(a.condition))
        << ",\"object_ball\":" << Str(a.objectBall->gameObject().name())
        << ",\"object_at\":" << Vec(a.objectAt) << ",\"pocket\":" << Str(a.pocket->gameObject().name())
        << ",\"cue_at\":" << Vec(a.cueAt) << ",\"pot_direction\":" << Vec(a.potAngle)
        << ",\"pot_aim\":" << Num(SnookerMath::AngleVectorToFloat(a.potAngle))
        << ",\"object_direction\":" << Vec(a.objectDirection) << ",\"cut_angle\":" << Num(a.cutAngle)
        << ",\"distance\":" << Num(a.distance)
        << ",\"outside_condition\":" << (a.outsideCondition ? "true" : "false");
    if (s) {
        out << ",\"aim_error\":" << Num(s->aimError) << ",\"aim\":" << Num(s->aim)
            << ",\"potted\":" << (s->potted ? "true" : "false")
            << ",\"object_pocket\":" << NameOrNull(s->objectPocket)
            << ",\"cue_pocket\":" << NameOrNull(s->cuePocket)
            << ",\"aim_difference\":" << Num(s->record.AimDifference)
            << ",\"pot_angle_difference\":" << Num(s->record.PotDifference)
            << ",\"ball_percentage_difference\":" << Num(s->record.BallDifference)
            << ",\"grade\":" << Str(Name(s->grade)) << ",\"object_speed\":" << Num(s->objectSpeed)
            << ",\"object_end\":" << Vec(s->objectEnd) << ",\"target_miss\":" << Num(s->targetMiss)
            << ",\"cue_ball_contacts\":" << s->cueBallContacts << ",\"cue_ball_contact_steps\":[";
        for (size_t i = 0; i < s->cueBallContactSteps.size(); ++i)
            out << (i ? "," : "") << s->cueBallContactSteps[i];
        out << "],\"object_turns\":[";
        for (size_t i = 0; i < s->turns.size(); ++i)
            out << (i ? "," : "") << "{\"step\":" << s->turns[i].step << ",\"by\":" << Str(s->turns[i].by)
                << "}";
        out << "]";
    }
    out << "}\n";
}

int RunPlace(const Options& o, std::ostream& out) {
    Lab lab;
    engine::LogCapture log; // the search's and spawner's lines are read, not printed
    // Seeded once for the whole run, so an attempt depends on the draws made before it. Raising
    // --count adds lines and leaves the earlier ones as they were, but a single later attempt can
    // only be had by running up to it.
    lab.scene.random().Seed(o.seed);
    const Mode mode = o.mode.value_or(Mode::Black);
    const Condition condition = o.condition.value_or(Condition::Default);
    for (long i = 0; i < o.count; ++i) {
        const Attempt a = Place(lab, mode, condition, i, log);
        if (o.strike) {
            const Strike s = StrikeAttempt(lab, a, o.aimError);
            WriteAttempt(out, a, &s);
        } else {
            WriteAttempt(out, a, nullptr);
        }
    }
    return kExitOk;
}

struct Tally {
    Mode mode{};
    Condition condition{};
    long attempts = 0;
    long potted = 0;
    long outsideCondition = 0;
};

// Compares whole numbers by cross-multiplying, so no rounding can tip a borderline case, and
// reaching the goal exactly counts as met. For 7 pots out of 8 the left side is 700: a goal of 87
// percent needs 696 and passes, one of 88 needs 704 and fails. At the largest --count the left
// side is at most 1000000000, which fits even a 32-bit long.
bool MeetsGoal(const Tally& t) {
    return t.potted * 100 >= t.attempts * kPottedGoalPercent;
}

// The division is done in double and only the finished percentage becomes a float, so 1 of 3
// prints as 33.33. The whole must not be zero.
std::string Percent(long part, long whole) {
    return engine::FloatToFixed(
        static_cast<float>(static_cast<double>(part) * 100.0 / static_cast<double>(whole)), 2);
}

// With right set the spaces go in front, so "12" at width 5 becomes three spaces and 12. Text that
// is too long is returned whole: a column may shift, but no digit is lost.
std::string Pad(std::string s, size_t width, bool right = false) {
    if (s.size() >= width) return s;
    return right ? std::string(width - s.size(), ' ') + s : s + std::string(width - s.size(), ' ');
}

// Each combination is placed and struck in full before the next, and the tallies are printed at
// the end. Lines from --failures go to the same stream as they occur, so they come before the
// table or the JSON object.
int RunPotCheck(const Options& o, std::ostream& out) {
    Lab lab;
    engine::LogCapture log;
    std::vector<Tally> tallies;
    for (int m = 0; m < kModeCount; ++m) {
        if (o.mode && static_cast<int>(*o.mode) != m) continue;
        for (int c = 0; c < kConditionCount; ++c) {
            if (o.condition && static_cast<int>(*o.condition) != c) continue;
            // Each combination starts from the seed, so its figures do not depend on
            // which other combinations run before it (--mode and --condition pick one
            // out of a full run exactly).
            lab.scene.random().Seed(o.seed);
            Tally t{static_cast<Mode>(m), static_cast<Condition>(c)};
            for (long i = 0; i < o.count; ++i) {
                const Attempt a = Place(lab, t.mode, t.condition, i, log);
                const Strike s = StrikeAttempt(lab, a, o.aimError);
                ++t.attempts;
                t.potted += s.potted ? 1 : 0;
                t.outsideCondition += a.outsideCondition ? 1 : 0;
                if (o.failures && !s.potted) WriteAttempt(out, a, &s);
            }
            tallies.push_back(t);
        }
    }

    // One combination below the goal fails the whole run, however good the total is. The JSON
    // carries no verdict, so there the exit code is the only sign of it.
    bool allMeetGoal = true;
    for (const Tally& t : tallies)
        allMeetGoal = allMeetGoal && MeetsGoal(t);
    if (o.json) {
        out << "{\"combinations\":[";
        for (size_t i = 0; i < tallies.size(); ++i) {
            const Tally& t = tallies[i];
            out << (i ? "," : "") << "{\"mode\":" << Str(Name(t.mode))
                << ",\"condition\":" << Str(Name(t.condition)) << ",\"attempts\":" << t.attempts
                << ",\"potted\":" << t.potted << "}";
        }
        out << "]}\n";
    } else {
        out << Pad("mode", 8) << Pad("condition", 14) << Pad("attempts", 10, true) << Pad("potted", 10, true)
            << Pad("share", 10, true) << Pad("fml", 8, true) << "\n";
        long attempts = 0, potted = 0;
        for (const Tally& t : tallies) {
            out << Pad(std::string(Name(t.mode)), 8) << Pad(std::string(Name(t.condition)), 14)
                << Pad(std::to_string(t.attempts), 10, true) << Pad(std::to_string(t.potted), 10, true)
                << Pad(Percent(t.potted, t.attempts) + " %", 10, true)
                << Pad(std::to_string(t.outsideCondition), 8, true) << (MeetsGoal(t) ? "" : "  below goal")
                << "\n";
            attempts += t.attempts;
            potted += t.potted;
        }
        // The width of 22 is the 8 and 14 of the mode and condition columns together, which puts
        // the totals under their own columns.
        out << Pad("all", 22) << Pad(std::to_string(attempts), 10, true)
            << Pad(std::to_string(potted), 10, true) << Pad(Percent(potted, attempts) + " %", 10, true)
            << "\n";
        out << "goal: at least " << kPottedGoalPercent << " % potted in every combination; "
            << (allMeetGoal ? "met" : "not met") << "\n";
    }
    return allMeetGoal ? kExitOk : kExitBelowGoal;
}

// ---- Potting windows ------------------------------------------------------------------------

Veltrane::Snooker::Training::PottingWindow WindowOf(Lab& lab, const Attempt& a) {
    namespace Training = Veltrane::Snooker::Training;
    // Designated initialisers must follow the order in which WindowShot declares its members, so
    // reordering that struct means reordering this list.
    Training::WindowTrials trials(Training::WindowShot{
        .Engine = lab.t.engine,
        .CueBall = lab.t.table.whiteBall,
        .ObjectBall = a.objectBall,
        .TargetPocket = a.pocket,
        .CueAt = a.cueAt,
        .ObjectAt = a.objectAt,
        // The very aim place --strike strikes, so --aim-error offsets agree bit for bit.
        .PottingAim = SnookerMath::AngleVectorToFloat(a.potAngle),
    });
    return Training::FindPottingWindow(trials);
}

// An edge's miss is written only if the potting aim pots and the search found that edge before its
// limit; otherwise it is null. Lower, upper and width are written in either case, so a reader has
// to look at pots_at_aim before using them.
void WriteWindow(std::ostream& out, const Attempt& a, const Veltrane::Snooker::Training::PottingWindow& w) {
    out << "{\"attempt\":" << a.index << ",\"mode\":" << Str(Name(a.mode))
        << ",\"condition\":" << Str(Name(a.condition))
        << ",\"object_ball\":" << Str(a.objectBall->gameObject().name())
        << ",\"pocket\":" << Str(a.pocket->gameObject().name()) << ",\"cut_angle\":" << Num(a.cutAngle)
        << ",\"distance\":" << Num(a.distance)
        << ",\"pot_aim\":" << Num(SnookerMath::AngleVectorToFloat(a.potAngle))
        << ",\"pots_at_aim\":" << (w.PotsAtAim ? "true" : "false") << ",\"lower\":" << Num(w.Lower)
        << ",\"upper\":" << Num(w.Upper) << ",\"width\":" << Num(w.Width())
        << ",\"lower_miss\":" << (w.PotsAtAim && !w.LowerAtLimit ? Num(w.LowerMiss) : "null")
        << ",\"upper_miss\":" << (w.PotsAtAim && !w.UpperAtLimit ? Num(w.UpperMiss) : "null")
        << ",\"lower_at_limit\":" << (w.LowerAtLimit ? "true" : "false")
        << ",\"upper_at_limit\":" << (w.UpperAtLimit ? "true" : "false") << ",\"trials\":" << w.Trials
        << "}\n";
}

int RunWindow(const Options& o, std::ostream& out) {
    Lab lab;
    engine::LogCapture log;
    lab.scene.random().Seed(o.seed);
    const Mode mode = o.mode.value_or(Mode::Black);
    const Condition condition = o.condition.value_or(Condition::Default);
    std::vector<float> widths;
    long withoutWindow = 0;
    // With --json the heading and the closing median line are both left out, so that each line of
    // the output can be parsed by itself.
    if (!o.json)
        out << Pad("attempt", 8, true) << "  " << Pad("pocket", 18) << Pad("cut", 8, true)
            << Pad("distance", 10, true) << Pad("lower", 10, true) << Pad("upper", 10, true)
            << Pad("width", 10, true) << "\n";
    for (long i = 0; i < o.count; ++i) {
        const Attempt a = Place(lab, mode, condition, i, log);
        const auto w = WindowOf(lab, a);
        // The width is recorded whether or not the potting aim pots, so attempts without a window
        // take part in the median too. The closing line gives their number so that the figure can
        // be judged.
        widths.push_back(w.Width());
        withoutWindow += w.PotsAtAim ? 0 : 1;
        if (o.json) {
            WriteWindow(out, a, w);
            continue;
        }
        out << Pad(std::to_string(i), 8, true) << "  " << Pad(a.pocket->gameObject().name(), 18)
            << Pad(engine::FloatToFixed(a.cutAngle, 2), 8, true)
            << Pad(engine::FloatToFixed(a.distance, 1), 10, true)
            << Pad(engine::FloatToFixed(w.Lower, 3), 10, true)
            << Pad(engine::FloatToFixed(w.Upper, 3), 10, true)
            << Pad(engine::FloatToFixed(w.Width(), 3), 10, true)
            << (w.PotsAtAim ? "" : "  the potting aim misses")
            << (w.LowerAtLimit || w.UpperAtLimit ? "  at the limit" : "") << "\n";
    }
    if (!o.json) {
        // The median of an even count is the mean of the middle two.
        std::sort(widths.begin(), widths.end());
        // At least 1, since --count starts there; an empty list would make the index below wrap
        // around. Sorted widths 0.8, 1.0, 1.4 and 3.0 give (1.0 + 1.4) / 2 = 1.2, and with three
        // widths the one at index 1 is taken.
        const std::size_t n = widths.size();
        const float median = n % 2 ? widths[n / 2] : (widths[n / 2 - 1] + widths[n / 2]) * 0.5f;
        out << "median width: " << engine::FloatToFixed(median, 3) << " degrees over " << n << " attempts ("
            << withoutWindow << " without a window at the potting aim)\n";
    }
    return kExitOk;
}

// ---- Difficulty and the daily challenge ----------------------------------------------------

int RunDifficulty(const Options& o, std::ostream& out) {
    Lab lab;
    engine::LogCapture log;
    out << Pad("mode", 8) << Pad("condition", 14) << Pad("attempts", 10, true) << Pad("chance", 10, true)
        << Pad("median window", 15, true) << "\n";
    for (int m = 0; m < kModeCount; ++m) {
        if (o.mode && static_cast<int>(*o.mode) != m) continue;
        for (int c = 0; c < kConditionCount; ++c) {
            if (o.condition && static_cast<int>(*o.condition) != c) continue;
            // As pot-check: each setting from the seed, so one picked out matches a full run.
            lab.scene.random().Seed(o.seed);
            double chance = 0.0;
            std::vector<float> widths;
            for (long i = 0; i < o.count; ++i) {
                const Attempt a = Place(lab, static_cast<Mode>(m), static_cast<Condition>(c), i, log);
                const auto w = WindowOf(lab, a);
                // The edges are degrees from the potting aim, the same scale as sigma, so an error
                // of 0 is the middle of the player's spread. The loop adds up one share per
                // attempt, and the division by the count happens when the row is printed.
                chance += Veltrane::Snooker::Training::PotChance(w.Lower, w.Upper, o.sigma);
                widths.push_back(w.Width());
            }
            std::sort(widths.begin(), widths.end());
            const std::size_t n = widths.size();
            const float median = n % 2 ? widths[n / 2] : (widths[n / 2 - 1] + widths[n / 2]) * 0.5f;
            // Percent takes whole numbers, so the sum of shares is scaled to millionths first, and
            // the added 0.5 rounds to the nearest. Shares of 0.5 and 0.9 over two attempts add up
            // to 1.4, which is 1400000 of 2000000 and prints as 70.00 %.
            out << Pad(std::string(Name(static_cast<Mode>(m))), 8)
                << Pad(std::string(Name(static_cast<Condition>(c))), 14)
                << Pad(std::to_string(o.count), 10, true)
                << Pad(Percent(static_cast<long>(chance * 1000000.0 + 0.5), o.count * 1000000L) + " %", 10,
                       true)
                << Pad(engine::FloatToFixed(median, 3), 15, true) << "\n";
        }
    }
    out << "chance: the mean share of the normal distribution of sigma " << engine::FloatToText(o.sigma)
        << " degrees inside each attempt's potting window\n";
    return kExitOk;
}

// Needs neither a Lab nor a seed, since the attempts follow from the date. The lines have the same
// form as those of larkspire-hashes --daily, date first, so the two outputs can be compared
// directly.
int RunDaily(const Options& o, std::ostream& out) {
    const auto days = Veltrane::Snooker::Training::DaysOfDate(o.date);
    for (const scenes::DailyAttempt& a : scenes::DailyAttempts(*days))
        out << o.date << " " << scenes::DailyAttemptLine(a) << "\n";
    return kExitOk;
}

} // namespace

// The mode names, condition names and goal percentage are inserted from the code. The ranges and
// defaults, such as 1 to 10000000, -90 to 90 or sigma 0.5, are plain text and have to be changed
// together with Options, Parse and the limits at the top.
std::string UsageText() {
    return "usage: larkspire-lab COMMAND [options]\n"
           "\n"
           "The shot lab: places attempts with the game's spawner on the full-size table\n"
           "and strikes them with the game's simulation.\n"
           "\n"
           "commands:\n"
           "  place        print one JSON line per attempt: object ball, target pocket,\n"
           "               cue-ball position, potting direction, cut angle, distance\n"
           "    --mode M        spawn mode (default Black), one of\n"
           "                    " +
           ModeNames() +
           "\n"
           "    --condition C   spawn condition (default Default), one of\n"
           "                    " +
           ConditionNames() +
           "\n"
           "    --seed N        seed of the scene's generator, set once (0 to 4294967295,\n"
           "                    default 1)\n"
           "    --count N       attempts (1 to 10000000, default 1)\n"
           "    --strike        also strike each attempt and add whether the object ball\n"
           "                    dropped, the three measures, the grade and what the object\n"
           "                    ball met on its way\n"
           "    --aim-error D   strike at the potting aim turned by D degrees (-90 to 90;\n"
           "                    needs --strike)\n"
           "  pot-check    strike N attempts of every mode and condition at their potting\n"
           "               aim and count the pots (the object ball's pocket mark); exit\n"
           "               code 1 when a combination pots less than " +
           std::to_string(kPottedGoalPercent) +
           " %\n"
           "    --count N       attempts per combination (default 100)\n"
           "    --seed N        each combination starts from this seed (default 1)\n"
           "    --mode M        only this mode\n"
           "    --condition C   only this condition\n"
           "    --aim-error D   strike at the potting aim turned by D degrees (default 0):\n"
           "                    how forgiving the pockets are\n"
           "    --json          one JSON object instead of the table\n"
           "    --failures      first print each attempt that did not pot, as with\n"
           "                    place --strike\n"
           "  window       find each attempt's potting window: the aims, in degrees from\n"
           "               the potting aim, at which the shot drops the object ball into\n"
           "               the target pocket (edges to 0.001, searched to +-10); prints\n"
           "               the lower and upper edge (lower <= 0 <= upper) and the width,\n"
           "               then the median width\n"
           "    --mode M, --condition C, --seed N, --count N   as for place\n"
           "    --json          one JSON line per attempt instead of the table\n"
           "  difficulty   the mean chance to pot an attempt for a player whose aim errors\n"
           "               spread normally with sigma DEG: the share of that distribution\n"
           "               inside each attempt's potting window, per mode and condition\n"
           "    --sigma DEG     the aim's spread in degrees (0 to 10, default 0.5)\n"
           "    --count N       attempts per setting (default 100)\n"
           "    --mode M, --condition C, --seed N   as for pot-check\n"
           "  daily        the daily challenge's 20 attempts of a UTC date, one line each:\n"
           "               index, object ball, pocket, cue ball, object ball, potting direction\n"
           "    --date YYYY-MM-DD\n"
           "  --help       show this text\n"
           "\n"
           "Exit codes: 0 done, 1 pot-check below its goal, 2 a bad command line.\n";
}

// Expects the arguments without the program's name, as Parse takes args[0] for the command.
// Results go to out and a bad command line goes to err alone, so a caller can pass string streams
// and check both along with the returned exit code.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const Parsed parsed = Parse(args);
    if (!parsed.error.empty()) {
        err << parsed.error << "\n";
        return kExitUsage;
    }
    switch (parsed.options.command) {
    case Command::Help:
        out << UsageText();
        return kExitOk;
    case Command::Place:
        return RunPlace(parsed.options, out);
    case Command::PotCheck:
        return RunPotCheck(parsed.options, out);
    case Command::Window:
        return RunWindow(parsed.options, out);
    case Command::Difficulty:
        return RunDifficulty(parsed.options, out);
    case Command::Daily:
        return RunDaily(parsed.options, out);
    }
    // Reached only by a command without a case above, which would do nothing and still report
    // success, so a new Command value needs its own case.
    return kExitOk;
}

} // namespace lab
