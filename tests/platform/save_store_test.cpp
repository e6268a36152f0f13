// The save store: every value kind survives a restart bit for bit, wrong loads are refused
// with a logged text, damaged files fall back to the backup or to nothing, and a save that
// the disk refuses at any system call leaves the previous file as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <unistd.h>

#include "engine/log.h"
#include "platform/desktop_save_store.h"
#include "platform/memory_save_store.h"
#include "platform/paths.h"
#include "platform/save_store.h"
#include "support/temp_folder.h"

namespace savetest {

using platform::DesktopSaveStore;
using platform::MemorySaveStore;
using platform::SaveValue;
namespace fs = std::filesystem;

// Record types shaped like the game's: a camera record of four floats and a rating entry.
struct CameraRecord {
    float angle = 0, fov = 0, height = 0, zoom = 0;
};
// Pairs with the FromSaveValue below. The four names written here are the names it looks up, so
// changing one in only one of the two makes a camera load return nothing.
SaveValue ToSaveValue(const CameraRecord& c) {
    SaveValue r;
    r.Set("DeltaAimAngleValue", c.angle);
    r.Set("DeltaAimFoucsValue", c.fov);
    r.Set("AimHeightValue", c.height);
    r.Set("ZoomValue", c.zoom);
    return r;
}
// Reads all four fields before touching the output, so a record that lacks one, or holds another
// kind there, gives false and leaves out as it was. The partial record in the wrong-type test,
// which has the angle alone, is refused here.
bool FromSaveValue(const SaveValue& v, CameraRecord& out) {
    auto a = v.Get<float>("DeltaAimAngleValue"), f = v.Get<float>("DeltaAimFoucsValue");
    auto h = v.Get<float>("AimHeightValue"), z = v.Get<float>("ZoomValue");
    if (!a || !f || !h || !z) return false;
    // The braces fill the members in declaration order (angle, fov, height, zoom). Reordering the
    // struct would swap values here without a compile error, since all four are floats.
    out = {*a, *f, *h, *z};
    return true;
}

// The fixed underlying type makes a cast such as static_cast<Assist>(7) well defined although no
// enumerator has that value. The restart test relies on this to check that an unknown number comes
// back unchanged.
enum class Assist : std::int32_t {
    Null = 0,
    TableGrid = 1,
    PotAssit = 2,
    AimAssit = 3,
    GhostBall = 4,
    GhostPot = 5
};
// One byte wide on purpose: the integer 300 does not fit in it, and a plain narrowing cast would
// turn it into 300 - 256 = 44. The wrong-type test asks for this enum to see such a load refused.
enum class Small : std::uint8_t { A = 0, B = 200 };

struct RatingRecord {
    float rating = 0, good = 0;
    std::int32_t balls = 0;
    Assist assist = Assist::Null;
    // Compares the floats by their bits, not with ==. A 0.0 that came back as -0.0 would pass ==
    // but fails here, and a NaN would equal itself. The vector comparison of the rating history
    // uses this operator.
    bool operator==(const RatingRecord& o) const {
        return std::bit_cast<std::uint32_t>(rating) == std::bit_cast<std::uint32_t>(o.rating) &&
               std::bit_cast<std::uint32_t>(good) == std::bit_cast<std::uint32_t>(o.good) &&
               balls == o.balls && assist == o.assist;
    }
};
SaveValue ToSaveValue(const RatingRecord& r) {
    SaveValue v;
    v.Set("Rating", r.rating);
    v.Set("Good", r.good);
    v.Set("Balls", r.balls);
    v.Set("Assist", r.assist);
    return v;
}
// All or nothing, as for the camera: out is assigned only once the four fields have been read with
// the right types. A list of these records therefore cannot bring back a half-filled entry.
bool FromSaveValue(const SaveValue& v, RatingRecord& out) {
    auto rating = v.Get<float>("Rating"), good = v.Get<float>("Good");
    auto balls = v.Get<std::int32_t>("Balls");
    auto assist = v.Get<Assist>("Assist");
    if (!rating || !good || !balls || !assist) return false;
    out = {*rating, *good, *balls, *assist};
    return true;
}

// Used wherever a float must be the same to the last bit. With ==, 0.0f and -0.0f are equal
// although their bits are 0x00000000 and 0x80000000, so a lost sign would go unseen.
std::uint32_t Bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

// The shared temporary folder, with what these tests ask of a save folder.
class TempFolder : public larktest::TempFolder {
public:
    TempFolder() : larktest::TempFolder({.tag = "save-test"}) {}
    // The files in the folder but the lock, which is there from the first store on.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        // The lock is left out so that the tests can compare the whole folder listing with an
        // exact list of save files.
        for (const auto& e : fs::directory_iterator(Path()))
            if (e.path().filename() != DesktopSaveStore::kLockName)
                names.push_back(e.path().filename().string());
        // A directory iterator gives entries in no fixed order. Sorting lets callers compare with
        // a literal list, in which "save.json" comes before "save.json.bak" because a prefix sorts
        // first.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Names of files moved aside as damaged, e.g. save.json.damaged-20250101T000000Z.
    std::vector<std::string> Damaged(const std::string& file) const {
        std::vector<std::string> out;
        // Searching backwards from position 0 can only match at the start, so this is a
        // starts-with test. The infix has to follow the file name directly, so asking for
        // save.json does not count a damaged save.json.bak, whose name goes on with ".bak".
        for (const auto& n : Names())
            if (n.rfind(file + DesktopSaveStore::kDamagedInfix, 0) == 0) out.push_back(n);
        return out;
    }
};

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// text and no error, so a test that must tell a missing file from an empty one has to ask
// fs::exists.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
// Writes into the existing file under this name instead of replacing it, so another hard link to
// that file would change too. The stream closes when the function returns, so a store opened next
// sees all the bytes.
void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}
bool NoTemporaries(const TempFolder& dir) {
    // Matches by prefix because a temporary written by the store has a unique tail after its base
    // name. The finished backup, save.json.bak, is shorter than the backup temporary's name and so
    // does not match.
    for (const auto& n : dir.Names())
        for (const std::string prefix : {DesktopSaveStore::kTempName, DesktopSaveStore::kBackupTempName})
            if (n.rfind(prefix, 0) == 0) return false;
    return true;
}
// For texts whose tail depends on which call failed. Tests that know the whole text compare it
// exactly.
bool LogHasPrefix(const engine::LogCapture& log, const std::string& prefix) {
    for (const auto& t : log.Texts())
        if (t.rfind(prefix, 0) == 0) return true;
    return false;
}

// Floats that break a naive encoder: signed zero, the ends of the range, denormals (which
// a "%g" with too few digits rounds to 0), values whose shortest text needs 9 digits.
std::vector<float> HardFloats() {
    using L = std::numeric_limits<float>;
    // The position in this list becomes the key in the restart test: "f1" is -0.0f and "f5" is
    // 0.1f, and both are looked up by name in the file's text. New values belong at the end, or
    // those two checks look at the wrong number.
    return {0.0f,
            -0.0f,
            1.0f,
            -1.0f,
            3.0f, // integral: must come back as a float, not become an integer
            0.1f,
            1.0f / 3.0f,
            3.14159265f,
            L::min(),
            -L::min(),
            L::max(),
            -L::max(),
            L::denorm_min(),
            -L::denorm_min(),
            std::bit_cast<float>(0x00400001u), // mid denormal
            std::bit_cast<float>(0x007FFFFFu), // largest denormal
            L::epsilon(),
            std::nextafter(1.0f, 2.0f),
            16777216.0f,
            1e10f,
            123456792.0f,
            8.589973e9f,
            std::bit_cast<float>(0x3F7FFFFFu)}; // just below 1
}

// ---------------------------------------------------------------------------------------
// Values

TEST(SaveStoreValues, EveryFiniteFloatKindSurvivesARestartBitForBit) {
    TempFolder dir;
    const auto floats = HardFloats();
    {
        // The inner scope ends this store before the folder is opened again. Its lock goes with
        // it, so the reopened store reads what is really on disk and is an ordinary store, not one
        // with saving off.
        DesktopSaveStore store(dir.Path());
        for (size_t i = 0; i < floats.size(); ++i)
            ASSERT_TRUE(store.Save("f" + std::to_string(i), floats[i]));
    }
    DesktopSaveStore reopened(dir.Path());
    ASSERT_EQ(reopened.LoadedFrom(), DesktopSaveStore::Source::SaveFile);
    MemorySaveStore memory;
    for (size_t i = 0; i < floats.size(); ++i) {
        const std::string key = "f" + std::to_string(i);
        SCOPED_TRACE(key);
        // The same values go through the memory store, so a difference between the two stores
        // shows up beside the float that caused it.
        ASSERT_TRUE(memory.Save(key, floats[i]));
        auto disk = reopened.Load<float>(key);
        auto mem = memory.Load<float>(key);
        ASSERT_TRUE(disk && mem);
        // Compared as bits because the list holds both zeros, and == would accept either for the
        // other.
        EXPECT_EQ(Bits(*disk), Bits(floats[i]));
        EXPECT_EQ(Bits(*mem), Bits(floats[i]));
        EXPECT_EQ(reopened.Find(key)->GetKind(), SaveValue::Kind::Float)
            << "3.0f must not read back as an integer";
    }
    // Shortest texts, not the widened double's 17 digits: a person can read the file.
    const std::string text = ReadBytes(dir / DesktopSaveStore::kFileName);
    // The comma is part of the search so that the number must end there. The widened double
    // 0.10000000149011612 contains "0.1" but not "0.1,".
    EXPECT_NE(text.find("\"f5\": 0.1,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"f1\": -0.0,"), std::string::npos) << text;
}

TEST(SaveStoreValues, RandomFloatBitPatternsRoundTripThroughTheEncoding) {
    // Rejects an encoder that writes a decimal which, read as a double and narrowed,
    // lands on a neighbouring float (double rounding), or one that prints too few digits.
    std::mt19937 rng(20240611u);
    // Counts the patterns that were really tested, so that a loop which skipped nearly everything
    // could not pass unnoticed.
    int checked = 0;
    for (int i = 0; i < 100000; ++i) {
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        // Patterns with all exponent bits set are infinities and NaNs, which are stored as texts
        // and have their own test. They are 1 in 256 of all patterns, so about 390 of the 100000
        // draws are skipped.
        if (!std::isfinite(f)) continue;
        const SaveValue back = platform::RoundTripThroughEncoding(SaveValue::Float(f));
        ASSERT_NE(back.AsFloat(), nullptr) << f;
        // The hexadecimal form shows the exact value of a failing float, which a rounded decimal
        // might hide.
        ASSERT_EQ(Bits(*back.AsFloat()), Bits(f)) << std::hexfloat << f;
        ++checked;
    }
    // About 99600 finite values are expected from 100000 draws, so 99000 leaves room for chance.
    // The seed is fixed, so the count is the same from run to run.
    EXPECT_GT(checked, 99000);
}

TEST(SaveStoreValues, NonFiniteFloatsAreKeptAsTexts) {
    TempFolder dir;
    const float inf = std::numeric_limits<float>::infinity();
    {
        DesktopSaveStore store(dir.Path());
        ASSERT_TRUE(store.Save("nan", std::numeric_limits<float>::quiet_NaN()));
        ASSERT_TRUE(store.Save("inf", inf));
        ASSERT_TRUE(store.Save("-inf", -inf));
        // The infinities sit inside a record here, so the text form has to work for nested values
        // and not only for a value directly under a key.
        ASSERT_TRUE(store.Save("camera", CameraRecord{-inf, 0.5f, inf, 0.0f}));
    }
    const std::string text = ReadBytes(dir / DesktopSaveStore::kFileName);
    EXPECT_NE(text.find("\"nan\": \"NaN\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"inf\": \"Infinity\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"-inf\": \"-Infinity\""), std::string::npos) << text;

    DesktopSaveStore store(dir.Path());
    ASSERT_EQ(store.LoadedFrom(), DesktopSaveStore::Source::SaveFile);
    // NaN is not equal to itself, so it is checked with isnan. The fallback 0.0f is no NaN, so a
    // load that returned nothing fails the check too.
    EXPECT_TRUE(std::isnan(store.Load<float>("nan").value_or(0.0f)));
    EXPECT_EQ(store.Load<float>("inf"), inf);
    EXPECT_EQ(store.Load<float>("-inf"), -inf);
    auto camera = store.Load<CameraRecord>("camera");
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->angle, -inf);
    EXPECT_EQ(camera->height, inf);
    // The documented price of JSON: the text form is what is stored, and the memory store
    // keeps the same form, so headless tests see what a restart would give.
    EXPECT_EQ(store.Load<std::string>("nan"), "NaN");
    MemorySaveStore memory;
    ASSERT_TRUE(memory.Save("nan", std::numeric_limits<float>::quiet_NaN()));
    ASSERT_TRUE(memory.Save("camera", CameraRecord{-inf, 0.5f, inf, 0.0f}));
    // Compares the stored values, not the loaded floats. A memory store that kept a real NaN would
    // hold a float where the reopened file holds a text, and this would fail.
    EXPECT_EQ(*memory.Find("nan"), *store.Find("nan"));
    EXPECT_EQ(*memory.Find("camera"), *store.Find("camera"));
    EXPECT_TRUE(std::isnan(memory.Load<float>("nan").value_or(0.0f)));
}

TEST(SaveStoreValues, EveryOtherKindSurvivesARestart) {
    TempFolder dir;
    std::vector<RatingRecord> history;
    // A thousand entries with negative and positive counts (-1500 to 1497) and all six enumerators
    // in turn, so an entry that is lost, swapped or cut short shows in the comparison.
    for (int i = 0; i < 1000; ++i)
        history.push_back({static_cast<float>(i) / 100.0f, 100.0f - static_cast<float>(i) * 0.07f,
                           i * 3 - 1500, static_cast<Assist>(i % 6)});
    SaveValue nested;
    // A null, a false and an empty record side by side: values that a careless reader or writer
    // could drop or mix up with one another. The empty list on the next line is the same kind of
    // case.
    nested.Set("list", std::vector<SaveValue>{SaveValue(), SaveValue::Bool(false), SaveValue::MakeRecord()});
    nested.Set("empty", std::vector<float>{});
    const CameraRecord camera{0.2f, 0.7f, 0.5f, 0.0f};
    // Mixes characters of several bytes with the ones JSON must escape: quote, backslash, newline
    // and tab.
    const std::string text = "pot ± 2° — ok \"quoted\" \\ \n tab\t";
    {
        DesktopSaveStore store(dir.Path());
        EXPECT_TRUE(store.Save("Tutorial", true));
        EXPECT_TRUE(store.Save("Rate", false));
        EXPECT_TRUE(store.Save("min", std::numeric_limits<std::int32_t>::min()));
        EXPECT_TRUE(store.Save("max", std::numeric_limits<std::int32_t>::max()));
        // 4294967295 is above the largest int32, 2147483647, so it comes back only if whole
        // numbers are held in something wider than 32 signed bits.
        EXPECT_TRUE(store.Save("umax", std::numeric_limits<std::uint32_t>::max()));
        EXPECT_TRUE(store.Save("AimAssit", Assist::GhostPot));
        EXPECT_TRUE(store.Save("unknownAssist", static_cast<Assist>(7))); // the game does not validate
        EXPECT_TRUE(store.Save("text", text));
        EXPECT_TRUE(store.Save("emptyText", ""));
        EXPECT_TRUE(store.Save("CameraSave", camera));
        EXPECT_TRUE(store.Save("RatingData", history));
        EXPECT_TRUE(store.Save("nested", nested));
        EXPECT_TRUE(store.Save("null", SaveValue()));
        // The elements of a vector<bool> are proxy objects and not real bools, so the conversion
        // of lists has to cope with them.
        EXPECT_TRUE(store.Save("bools", std::vector<bool>{true, false, true}));
    }
    DesktopSaveStore store(dir.Path());
    ASSERT_EQ(store.LoadedFrom(), DesktopSaveStore::Source::SaveFile);
    EXPECT_EQ(store.Load<bool>("Tutorial"), true);
    EXPECT_EQ(store.Load<bool>("Rate"), false);
    EXPECT_EQ(store.Load<std::int32_t>("min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(store.Load<std::int32_t>("max"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(store.Load<std::uint32_t>("umax"), std::numeric_limits<std::uint32_t>::max());
    EXPECT_EQ(store.Load<Assist>("AimAssit"), Assist::GhostPot);
    EXPECT_EQ(store.Load<Assist>("unknownAssist"), static_cast<Assist>(7));
    EXPECT_EQ(store.Load<std::string>("text"), text);
    EXPECT_EQ(store.Load<std::string>("emptyText"), "");
    auto c = store.Load<CameraRecord>("CameraSave");
    ASSERT_TRUE(c);
    EXPECT_EQ(Bits(c->angle), Bits(0.2f));
    EXPECT_EQ(Bits(c->fov), Bits(0.7f));
    EXPECT_EQ(Bits(c->height), Bits(0.5f));
    EXPECT_EQ(Bits(c->zoom), Bits(0.0f));
    // One comparison covers order, length and all four fields of each entry, with the floats
    // compared by bits through RatingRecord's own operator.
    EXPECT_EQ(store.Load<std::vector<RatingRecord>>("RatingData"), history) << "oldest first, every field";
    EXPECT_EQ(store.Load<SaveValue>("nested"), nested);
    // A saved null is a value: the key exists and Find returns something. ASSERT stops the test
    // here, so the dereference on the next line has a value to look at.
    ASSERT_TRUE(store.KeyExists("null"));
    EXPECT_TRUE(store.Find("null")->IsNull());
    // The extra parentheses keep the commas of the braced list from being read as separate macro
    // arguments.
    EXPECT_EQ(store.Load<std::vector<bool>>("bools"), (std::vector<bool>{true, false, true}));
}

TEST(SaveStoreValues, OverwriteReplacesAndKeysAreCaseSensitive) {
    TempFolder dir;
    {
        DesktopSaveStore store(dir.Path());
        EXPECT_FALSE(store.KeyExists("Mute"));
        ASSERT_TRUE(store.Save("Mute", true));
        ASSERT_TRUE(store.Save("Mute", false));
        ASSERT_TRUE(store.Save("RedDefaultThrity", 42.5f));
        ASSERT_TRUE(store.Save("RedDefaultThrity", 0.0f)); // a reset writes 0
        ASSERT_TRUE(store.Save("kind", true));
        // Replaces a bool by a record, so nothing of the old kind may linger under the key. The
        // reopened store must load it as a camera.
        ASSERT_TRUE(store.Save("kind", CameraRecord{1, 2, 3, 4})); // another type under the same key
        EXPECT_TRUE(store.KeyExists("Mute"));
        EXPECT_FALSE(store.KeyExists("mute"));
        EXPECT_FALSE(store.KeyExists("Mute "));
    }
    DesktopSaveStore store(dir.Path());
    EXPECT_EQ(store.Load<bool>("Mute"), false);
    // The fallback -1 differs from the saved 0, so a missing key cannot pass for the reset value.
    // In the next line the zoom of a default camera, 0, does the same job against the saved 4.
    EXPECT_EQ(Bits(store.Load<float>("RedDefaultThrity").value_or(-1.0f)), Bits(0.0f));
    EXPECT_EQ(store.Load<CameraRecord>("kind").value_or(CameraRecord{}).zoom, 4.0f);
    EXPECT_FALSE(store.KeyExists("mute"));
}

TEST(SaveStoreValues, WrongTypeAndMissingLoadsReturnNothingAndLogAFixedText) {
    // Conversions do not depend on where values are kept, so the memory store serves and no folder
    // is needed.
    MemorySaveStore store;
    ASSERT_TRUE(store.Save("bool", true));
    ASSERT_TRUE(store.Save("float", 1.5f));
    ASSERT_TRUE(store.Save("int", std::int32_t{5}));
    ASSERT_TRUE(store.Save("big", std::int32_t{16777217}));
    // 2147483648 is one more than the largest int32, so it may be read as uint32 but not as int32.
    ASSERT_TRUE(store.Save("u32", std::uint32_t{2147483648u}));
    ASSERT_TRUE(store.Save("300", std::int32_t{300}));
    // A string literal converts to bool more readily than to std::string, so Save must choose the
    // text form for it explicitly. The expected log below, "holds a text", would show it if a
    // literal ended up as a bool.
    ASSERT_TRUE(store.Save("hello", "hello"));
    ASSERT_TRUE(store.Save("inftext", "Infinity"));
    SaveValue partial; // a camera record missing a field
    partial.Set("DeltaAimAngleValue", 0.1f);
    ASSERT_TRUE(store.Save("partial", partial));
    // The first element is a good camera and the second a bool. One bad element must make the
    // whole list unreadable instead of giving a shorter one.
    ASSERT_TRUE(
        store.Save("mixed", std::vector<SaveValue>{ToSaveValue(CameraRecord{}), SaveValue::Bool(true)}));

    // Starts after the saves, so what it holds comes from the loads under test.
    engine::LogCapture log;
    // Builds the one text a failed conversion logs. It names the key and the kind that is stored,
    // not the type that was asked for, which is why the bool and int32 loads of "float" expect the
    // same text.
    const auto wrong = [](const char* key, const char* kind) {
        return std::string("save store: \"") + key + "\" holds a " + kind +
               ", which does not convert to the type asked for";
    };
    struct Case {
        // What the case's function must return. For a load that should work the function compares
        // the value, so true means the right value and not just some value.
        bool loaded;
        std::string expectedLog; // empty: nothing logged
    };
    // The loads are wrapped in functions so that they run in the loop below, after the log is
    // cleared, and not while this table is built. That way a text belongs to the case that caused
    // it.
    const std::vector<std::pair<Case, std::function<bool()>>> cases = {
        {{false, wrong("bool", "bool")}, [&] { return store.Load<float>("bool").has_value(); }},
        {{false, wrong("float", "float")}, [&] { return store.Load<bool>("float").has_value(); }},
        {{false, wrong("float", "float")}, [&] { return store.Load<std::int32_t>("float").has_value(); }},
        // An integer a float holds exactly reads as a float; 2^24 + 1 would be rounded.
        {{true, ""}, [&] { return store.Load<float>("int") == 5.0f; }},
        {{false, wrong("big", "integer")}, [&] { return store.Load<float>("big").has_value(); }},
        {{false, wrong("u32", "integer")}, [&] { return store.Load<std::int32_t>("u32").has_value(); }},
        {{false, wrong("300", "integer")}, [&] { return store.Load<Small>("300").has_value(); }},
        {{false, wrong("hello", "text")}, [&] { return store.Load<float>("hello").has_value(); }},
        {{true, ""}, [&] { return store.Load<float>("inftext") == std::numeric_limits<float>::infinity(); }},
        {{false, wrong("partial", "record")},
         [&] { return store.Load<CameraRecord>("partial").has_value(); }},
        {{false, wrong("mixed", "list")},
         [&] { return store.Load<std::vector<CameraRecord>>("mixed").has_value(); }},
        {{false, wrong("bool", "bool")}, [&] { return store.Load<std::vector<float>>("bool").has_value(); }},
        {{false, "save store: Load of \"nothing\", which is not saved"},
         [&] { return store.Load<bool>("nothing").has_value(); }},
        // The fallback form: absence is normal and silent, a wrong type is still reported.
        {{true, ""}, [&] { return store.Load("nothing", 7.5f) == 7.5f; }},
        {{true, wrong("hello", "text")}, [&] { return store.Load("hello", 7.5f) == 7.5f; }},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        log.Clear();
        EXPECT_EQ(cases[i].second(), cases[i].first.loaded);
        // The message after << is evaluated only when the check fails, which is when there is a
        // text, so front() is not called on an empty list.
        if (cases[i].first.expectedLog.empty())
            EXPECT_TRUE(log.Texts().empty()) << log.Texts().front();
        else
            EXPECT_EQ(log.Texts(), std::vector<std::string>{cases[i].first.expectedLog});
    }
}

TEST(SaveStoreValues, UnwritableValuesAreRefusedAndLeaveTheStoreAsItWas) {
    TempFolder dir;
    DesktopSaveStore store(dir.Path());
    ASSERT_TRUE(store.Save("keep", 1.0f));
    const std::string before = ReadBytes(dir / DesktopSaveStore::kFileName);
    SaveValue deep = SaveValue::Bool(true);
    // With the limit of 32 named in the log below, the loop leaves 32 lists around one bool. That
    // is refused, while 31 lists around it are accepted.
    for (int i = 0; i < platform::kMaxSaveDepth; ++i)
        deep = SaveValue::MakeList({deep}); // one level too deep
    // Takes the only element of the outermost list, which removes one level and gives the deepest
    // value that may still be saved.
    SaveValue okDeep = *deep.AsList()->begin();

    engine::LogCapture log;
    // Seven refusals follow, and the expected log lists one text for each in the same order. A
    // save added here needs its text at the same place in that list.
    EXPECT_FALSE(store.Save("", true));
    EXPECT_FALSE(store.Save("bad", std::string("caf\xC3")));      // cut short
    EXPECT_FALSE(store.Save("bad", std::string("\xED\xA0\x80"))); // a surrogate
    EXPECT_FALSE(store.Save("bad", std::string("\xC0\xAF")));     // overlong '/'
    // The byte 0xFF cannot occur in UTF-8. The expected text for this case does not quote the key,
    // unlike those for bad values, whose key is readable.
    EXPECT_FALSE(store.Save(std::string("k\xFF"), true));
    EXPECT_FALSE(store.Save("deep", deep));
    SaveValue badName;
    badName.Set("\xFE", 1.0f);
    EXPECT_FALSE(store.Save("badName", badName));
    EXPECT_EQ(log.Texts(),
              (std::vector<std::string>{
                  "save store: Save needs a key, not an empty text",
                  "save store: cannot save \"bad\": a text is not valid UTF-8",
                  "save store: cannot save \"bad\": a text is not valid UTF-8",
                  "save store: cannot save \"bad\": a text is not valid UTF-8",
                  "save store: Save needs a key in UTF-8",
                  "save store: cannot save \"deep\": records and lists are nested deeper than 32 levels",
                  "save store: cannot save \"badName\": a record field name is not valid UTF-8",
              }));
    // A refused value is not kept in memory either. This differs from a failed write, where the
    // session goes on with the new value and tries to write it later.
    EXPECT_FALSE(store.KeyExists("bad"));
    EXPECT_FALSE(store.KeyExists("deep"));
    // Compares the file byte for byte, so a refusal may not even rewrite the same values in
    // another form.
    EXPECT_EQ(ReadBytes(dir / DesktopSaveStore::kFileName), before);
    EXPECT_TRUE(store.Save("deep", okDeep)) << "exactly the limit is allowed";
    // Well-formed sequences of four and three bytes, to show that the check refuses broken UTF-8
    // and not everything beyond ASCII.
    EXPECT_TRUE(store.Save("utf8", std::string("\xF0\x9F\x8E\xB1 \xE2\x80\x94")));
}

// ---------------------------------------------------------------------------------------
// The file

TEST(SaveStoreFile, IsOneVersionedJsonDocumentAndTheBackupHoldsThePreviousOne) {
    TempFolder dir;
    DesktopSaveStore store(dir.Path());
    EXPECT_EQ(store.LoadedFrom(), DesktopSaveStore::Source::Empty);
    EXPECT_TRUE(dir.Names().empty()) << "opening writes nothing";
    EXPECT_TRUE(fs::is_regular_file(dir / DesktopSaveStore::kLockName)) << "but the folder's lock";
    ASSERT_TRUE(store.Save("Mute", true));
    const std::string first = ReadBytes(dir / DesktopSaveStore::kFileName);
    // The full text is compared, including indentation and the last newline. A change of layout
    // has to be made here on purpose.
    EXPECT_EQ(first, "{\n  \"format\": \"larkspire-save\",\n  \"version\": 1,\n  \"values\": {\n"
                     "    \"Mute\": true\n  }\n}\n");
    // The first save has no earlier file to keep, so there is no backup yet. It takes two saves to
    // have one.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"save.json"});

    ASSERT_TRUE(store.Save("OpenStat", false));
    const std::string second = ReadBytes(dir / DesktopSaveStore::kFileName);
    // The backup is one save behind: after the second save it holds the first document, and after
    // the third the second. The bytes are compared, so it must be the old file itself and not a
    // fresh encoding.
    EXPECT_EQ(ReadBytes(dir / DesktopSaveStore::kBackupName), first);
    ASSERT_TRUE(store.Save("OpenStat", true));
    EXPECT_EQ(ReadBytes(dir / DesktopSaveStore::kBackupName), second);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"save.json", "save.json.bak"}));

    // The memory store writes the same document.
    MemorySaveStore memory;
    // Saved in the opposite order from the disk store, yet the documents must be equal, so the
    // order of keys in the text may not depend on the order of saves.
    memory.Save("OpenStat", true);
    memory.Save("Mute", true);
    EXPECT_EQ(memory.Document(), ReadBytes(dir / DesktopSaveStore::kFileName));
    MemorySaveStore fromText(memory.Document());
    EXPECT_EQ(fromText.Load<bool>("OpenStat"), true);
}

TEST(SaveStoreFile, LeftoversOfAnInterruptedWriteAreIgnoredAndRemoved) {
    TempFolder dir;
    {
        DesktopSaveStore store(dir.Path());
        ASSERT_TRUE(store.Save("a", 1.0f));
    }
    // Both files hold broken content under the temporary names. If opening read either of them,
    // the source or the value below would be wrong; if it only ignored them, the folder listing
    // would be.
    WriteBytes(dir / DesktopSaveStore::kTempName, "{\"format\":\"lark");
    WriteBytes(dir / DesktopSaveStore::kBackupTempName, "junk");
    DesktopSaveStore store(dir.Path());
    EXPECT_EQ(store.LoadedFrom(), DesktopSaveStore::Source::SaveFile);
    EXPECT_EQ(store.Load<float>("a"), 1.0f);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"save.json"});
}

// Writes a good save.json (values a=2) whose backup holds a=1.
void MakeSaveWithBackup(const TempFolder& dir) {
    // Two saves are needed because the first has nothing to back up. The store ends with this
    // function and gives up the lock, so the caller's own store can write.
    DesktopSaveStore store(dir.Path());
    ASSERT_TRUE(store.Save("a", 1.0f));
    ASSERT_TRUE(store.Save("a", 2.0f));
}

TEST(SaveStoreFile, ADamagedFileIsMovedAsideAndTheBackupUsed) {
    struct Case {
        const char* name;
        std::string text;
        std::string reason;
    };
    // The texts break the document at successive stages: the JSON itself, the format name, the
    // version, the values object, then single values. For example 1e39 is past the largest float,
    // about 3.4e38, and 18446744073709551615 is 2^64 - 1, more than a signed 64-bit integer holds.
    // The reason is the part of the log in brackets.
    const Case cases[] = {
        {"empty", "", "not valid JSON"},
        {"garbage", "\x01\x02 not json", "not valid JSON"},
        {"cut", "{\"format\":\"larkspire-save\",\"version\":1,\"values\":{\"a\":", "not valid JSON"},
        {"array", "[1,2]", "not a save document"},
        {"other format", "{\"format\":\"other\",\"version\":1,\"values\":{}}",
         "not a save document (format is not \"larkspire-save\")"},
        {"no format", "{\"version\":1,\"values\":{}}",
         "not a save document (format is not \"larkspire-save\")"},
        {"future", "{\"format\":\"larkspire-save\",\"version\":2,\"values\":{}}",
         "version 2 is newer than this game reads (1)"},
        {"version text", "{\"format\":\"larkspire-save\",\"version\":\"1\",\"values\":{}}",
         "the version is missing or not a whole number from 1"},
        {"version 0", "{\"format\":\"larkspire-save\",\"version\":0,\"values\":{}}",
         "the version is missing or not a whole number from 1"},
        {"values list", "{\"format\":\"larkspire-save\",\"version\":1,\"values\":[]}",
         "\"values\" is missing or not an object"},
        {"huge float", "{\"format\":\"larkspire-save\",\"version\":1,\"values\":{\"a\":1e39}}",
         "a number is beyond the range of a float (key \"a\")"},
        {"huge int", "{\"format\":\"larkspire-save\",\"version\":1,\"values\":{\"a\":18446744073709551615}}",
         "a whole number is too large (key \"a\")"},
        {"too deep",
         "{\"format\":\"larkspire-save\",\"version\":1,\"values\":{\"a\":" + std::string(40, '[') +
             std::string(40, ']') + "}}",
         "values are nested deeper than 32 levels (key \"a\")"},
        {"bad utf8", "{\"format\":\"larkspire-save\",\"version\":1,\"values\":{\"a\":\"\xC3\"}}",
         "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, since opening a damaged save moves files and rewrites
        // save.json, which would change the start of the next case.
        TempFolder dir;
        MakeSaveWithBackup(dir);
        const std::string backup = ReadBytes(dir / DesktopSaveStore::kBackupName);
        WriteBytes(dir / DesktopSaveStore::kFileName, c.text);

        engine::LogCapture log;
        // The whole recovery happens in the constructor, so the capture has to exist before this
        // line to see its texts.
        DesktopSaveStore store(dir.Path());
        EXPECT_EQ(store.LoadedFrom(), DesktopSaveStore::Source::Backup);
        EXPECT_EQ(store.Load<float>("a"), 1.0f);
        const auto damaged = dir.Damaged(DesktopSaveStore::kFileName);
        // ASSERT and not EXPECT, because damaged[0] is used from here on.
        ASSERT_EQ(damaged.size(), 1u);
        EXPECT_EQ(ReadBytes(dir / damaged[0]), c.text) << "kept as it was, for a look later";
        EXPECT_EQ(ReadBytes(dir / DesktopSaveStore::kFileName), backup)
            << "save.json is written again from the backup, so the next start does not warn again";
        EXPECT_EQ(log.Texts(),
                  (std::vector<std::string>{"save store: save.json is damaged (" + c.reason + ")",
                                            "save store: moved save.json aside to " + damaged[0],
                                            "save store: using the backup save.json.bak",
                                            "save store: wrote save.json again from the backup"}));

        // The next save writes a new file and leaves the good backup alone (the damaged
        // file is not rotated into it).
        ASSERT_TRUE(store.Save("b", true));
        EXPECT_EQ(ReadBytes(dir / DesktopSaveStore::kBackupName), backup);
        // The first store is still alive and holds the lock, so this one only reads. That is
        // enough to see what reached the disk.
        DesktopSaveStore again(dir.Path());
        EXPECT_EQ(again.LoadedFrom(), DesktopSaveStore::Source::SaveFile);
        EXPECT_EQ(again.Load<float>("a"), 1.0f);
        EXPECT_EQ(again.Load<bool>("b"), true);
    }
}

TEST(SaveStoreFile, DamagedFileAndDamagedBackupGiveNoValues) {
    TempFolder dir;
    MakeSaveWithBackup(dir);
    // The two files fail for different reasons, a syntax error and a version that is too new, so
    // the log shows that both were really examined.
    WriteBytes(dir / DesktopSaveStore::kFileName, "{");
    WriteBytes(dir / DesktopSaveStore::kBackupName,
               "{\"format\":\"larkspire-save\",\"version\":9,\"values\":{}}");
    engine::LogCapture log;
    DesktopSaveStore store(dir.Path());
    EXPECT_EQ(store.LoadedFrom(), DesktopSaveStore::Source::Empty);
    EXPECT_FALSE(store.KeyExists("a"));
    EXPECT_EQ(dir.Damaged("save.json").size(), 1u);
    EXPECT_EQ(dir.Damaged("save.json.bak").size(), 1u);
    // Both names are free after the move aside, and save.json is not written again because there
    // is no good copy to write it from.
    EXPECT_FALSE(fs::exists(dir / DesktopSaveStore::kFileName));
    EXPECT_FALSE(fs::exists(dir / DesktopSaveStore::kBackupName));
    EXPECT_TRUE(log.Contains("save store: save.json is damaged (not valid JSON)"));
    EXPECT_TRUE(
        log.Contains("save store: save.json.bak is damaged (version 9 is newer than this game reads (1))"));
    // Checked as the last text because the result is known only after both files have been tried.
    EXPECT_EQ(log.Texts().back(), "save store: starting with no saved values");
    // And the game goes on saving.
    EXPECT_TRUE(store.Save("a", 3.0f));
    EXPECT_EQ(DesktopSaveStore(dir.Path()).Load<float>("a"), 3.0f);
}

TEST(SaveStoreFile, AMissingFileWithABackupUsesTheBackup) {
    // What the folder holds if the game dies between the two renames of the no-hard-link path.
    TempFolder dir;
    MakeSaveWithBackup(dir);
    fs::remove(dir / DesktopSaveStore::kFileName);
    engine::LogCapture log;
    DesktopSaveStore store(dir.Path());
    // The exact list shows that a missing file is not reported as damaged. Only the use of the
    // backup and the rewriting of save.json are logged.
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"save store: using the backup save.json.bak",
                                                     "save store: wrote save.json again from the backup"}));
    EXPECT_EQ(store.LoadedFrom(), DesktopSaveStore::Source::Backup);
    EXPECT_EQ(store.Load<float>("a"), 1.0f);
    EXPECT_TRUE(dir.Damaged("save.json").empty());
    EXPECT_EQ(ReadBytes(dir / DesktopSaveStore::kFileName), ReadBytes(dir / DesktopSaveStore::kBackupName));
}

TEST(SaveStoreFile, ABackupThatIsSaveJsonItselfIsKeptAndNoTemporaryStays) {
    // A write that stopped between the backup rotation and the final rename (a crash, or
    // a rename the disk refused) leaves save.json.bak as a second name of save.json.
    // Renaming a link onto its twin does nothing, so rotating then left save.json.bak.new.
    TempFolder dir;
    MakeSaveWithBackup(dir);
    // The content with a=2. It is what the backup must hold after the next save, as if the backup
    // had been made in the normal way.
    const std::string previous = ReadBytes(dir / DesktopSaveStore::kFileName);
    fs::remove(dir / DesktopSaveStore::kBackupName);
    // Gives one file two names, so the store cannot tell them apart by content and has to see that
    // they are the same file.
    fs::create_hard_link(dir / DesktopSaveStore::kFileName, dir / DesktopSaveStore::kBackupName);
    DesktopSaveStore store(dir.Path());
    // The final rename puts a new file under save.json only. The old file keeps its other name, so
    // save.json.bak still holds a=2 without any rotation.
    ASSERT_TRUE(store.Save("a", 3.0f));
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"save.json", "save.json.bak"}));
    EXPECT_EQ(ReadBytes(dir / DesktopSaveStore::kBackupName), previous);
    // By now the two names stand for different files, so this save takes the normal path and
    // rotates again. Neither path may leave a temporary.
    ASSERT_TRUE(store.Save("a", 4.0f));
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"save.json", "save.json.bak"}));
    EXPECT_EQ(DesktopSaveStore(dir.Path()).Load<float>("a"), 4.0f);
    EXPECT_EQ(DesktopSaveStore::Source::SaveFile, DesktopSaveStore(dir.Path()).LoadedFrom());
}

TEST(SaveStoreFile, EveryTruncationOfARealSaveGivesTheBackupOrNothing) {
    // A crash of a writer without the temporary-file step leaves any prefix of the file.
    TempFolder source;
    {
        DesktopSaveStore store(source.Path());
        ASSERT_TRUE(store.Save("Mute", true));
        ASSERT_TRUE(store.Save("AimAssit", Assist::GhostBall));
        ASSERT_TRUE(store.Save("CameraSave", CameraRecord{0.2f, 0.7f, 0.5f, -0.0f}));
        ASSERT_TRUE(
            store.Save("RatingData", std::vector<RatingRecord>{{7.5f, 80.25f, 20, Assist::Null},
                                                               {1e-40f, -3.0f, 100, Assist::GhostPot}}));
        // The last save, so this key is in save.json and not in the backup. The checks below use
        // it to tell which of the two files was loaded.
        ASSERT_TRUE(store.Save("RedDefaultTwenty", std::numeric_limits<float>::infinity()));
    }
    const std::string full = ReadBytes(source / DesktopSaveStore::kFileName);
    const std::string backup = ReadBytes(source / DesktopSaveStore::kBackupName);
    // The document ends with a brace and a newline, so this is one less than the full size. In the
    // loop only the last cut, the one that loses just the newline, still counts as a complete
    // save.
    const size_t complete = full.rfind('}') + 1; // from here on only the final newline is missing

    // Starts at 0, so a file that exists but is empty is covered as well. Every length short of
    // the full one is tried, because a cut may fall inside a key, a number or an escape.
    for (size_t cut = 0; cut < full.size(); ++cut) {
        SCOPED_TRACE(cut);
        // The same cut is tried with and without a backup, in a folder of its own, since the first
        // open would already have moved the damaged file aside.
        for (bool withBackup : {true, false}) {
            TempFolder dir;
            WriteBytes(dir / DesktopSaveStore::kFileName, full.substr(0, cut));
            if (withBackup) WriteBytes(dir / DesktopSaveStore::kBackupName, backup);
            engine::LogCapture log;
            DesktopSaveStore store(dir.Path());
            if (cut >= complete) {
                EXPECT_EQ(store.LoadedFrom(), DesktopSaveStore::Source::SaveFile);
                EXPECT_EQ(store.Load<float>("RedDefaultTwenty"), std::numeric_limits<float>::infinity());
                continue;
            }
            EXPECT_EQ(dir.Damaged("save.json").size(), 1u);
            if (withBackup) {
                ASSERT_EQ(store.LoadedFrom(), DesktopSaveStore::Source::Backup);
                EXPECT_EQ(store.Load<Assist>("AimAssit"), Assist::GhostBall);
                EXPECT_FALSE(store.KeyExists("RedDefaultTwenty")) << "the backup predates the last save";
            } else {
                // Without a backup the store must start empty. Keys that stood whole before the
                // cut, such as Mute, may not be salvaged.
                ASSERT_EQ(store.LoadedFrom(), DesktopSaveStore::Source::Empty);
                EXPECT_FALSE(store.KeyExists("Mute"));
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// System call failures

enum class Call { Open, Read, Write, Fsync, Close, Rename, Link, Unlink, Stat, Chmod };

struct CallRecord {
    Call call;
    std::string file; // for calls on a descriptor, the file it was opened on; "(folder)" for the folder
    // The default comparison lets a test check a whole sequence of calls in one step against a
    // written list.
    bool operator==(const CallRecord&) const = default;
};

// The POSIX calls, recorded, with chosen ones failing: the call at one index of the record
// once, or every call of one kind from now on.
class FaultyOps : public platform::FileSystemOps {
public:
    // The folder's path is kept so that calls on the folder itself can be told from calls on files
    // in it.
    explicit FaultyOps(fs::path folder) : m_Folder(std::move(folder)) {}

    std::vector<CallRecord> calls;
    // Counts from the last time the record was cleared. The default -1 matches no call, since
    // positions start at 0. Tests clear the record first and set this after, so the number refers
    // to the operation they look at.
    long failIndex = -1;
    // Stays in force until reset, unlike failIndex, which lets later calls through. Empty means
    // that no kind of call fails.
    std::optional<Call> failAlways;
    int error = EIO;

    // A failed call returns before the real one, so nothing is created on disk. On success the
    // descriptor is tied to the shown name, because later calls carry only the number.
    int Open(int dir, const char* name, int flags, mode_t mode) override {
        const std::string shown = Name(name);
        if (Fails(Call::Open, shown)) return -1;
        const int fd = FileSystemOps::Open(dir, name, flags, mode);
        if (fd >= 0) m_FdNames[fd] = shown;
        return fd;
    }
    ssize_t Read(int fd, void* b, size_t n) override {
        return Fails(Call::Read, m_FdNames[fd]) ? -1 : FileSystemOps::Read(fd, b, n);
    }
    // A simulated failure writes no byte at all, so the temporary stays as it was. The call is
    // recorded either way, as Fails notes it before deciding.
    ssize_t Write(int fd, const void* b, size_t n) override {
        return Fails(Call::Write, m_FdNames[fd]) ? -1 : FileSystemOps::Write(fd, b, n);
    }
    int Fsync(int fd) override { return Fails(Call::Fsync, m_FdNames[fd]) ? -1 : FileSystemOps::Fsync(fd); }
    // Closes the real descriptor even when a failure is reported, so a test run does not leak
    // descriptors. For the folder and the lock the && stops before Fails, so their closing is
    // neither recorded nor made to fail.
    int Close(int fd) override {
        // The lock and the folder are closed with the store, after the test looked.
        const bool fail = m_FdNames[fd] != "(folder)" && m_FdNames[fd] != DesktopSaveStore::kLockName &&
                          Fails(Call::Close, m_FdNames[fd]);
        FileSystemOps::Close(fd); // Linux closes the descriptor even when close reports an error
        // The system may give the same number to the next file opened, which must not inherit this
        // name.
        m_FdNames.erase(fd);
        // Set after the real close, since that call may change errno itself. The store reads errno
        // to build its message.
        if (fail) errno = error;
        return fail ? -1 : 0;
    }
    int Stat(int dir, const char* name, struct stat* out) override {
        return Fails(Call::Stat, Name(name)) ? -1 : FileSystemOps::Stat(dir, name, out);
    }
    int Fchmod(int fd, mode_t mode) override {
        return Fails(Call::Chmod, m_FdNames[fd]) ? -1 : FileSystemOps::Fchmod(fd, mode);
    }
    // Recorded under the old name only. Moving save.json.bak.new into place is therefore shown as
    // "save.json.bak.new", and moving save.json away as "save.json".
    int Rename(int dir, const char* from, const char* to) override {
        return Fails(Call::Rename, Name(from)) ? -1 : FileSystemOps::Rename(dir, from, to);
    }
    // Recorded under the existing file's name, so the link that starts a backup appears as a call
    // on save.json.
    int Link(int dir, const char* from, const char* to) override {
        return Fails(Call::Link, Name(from)) ? -1 : FileSystemOps::Link(dir, from, to);
    }
    int Unlink(int dir, const char* name) override {
        return Fails(Call::Unlink, Name(name)) ? -1 : FileSystemOps::Unlink(dir, name);
    }

private:
    bool Fails(Call c, const std::string& name) {
        // Taken before the record grows, so it is the position this call gets in calls. A test can
        // read a position from one run and use it as failIndex in the next.
        const long index = static_cast<long>(calls.size());
        calls.push_back({c, name});
        // An empty failAlways equals no kind, so with the defaults both halves are false and the
        // real call goes ahead.
        if (index == failIndex || failAlways == c) {
            errno = error;
            return true;
        }
        return false;
    }
    // A temporary's unique tail ("-<pid>-<random>") is left out, so the record reads the same every run.
    std::string Name(const char* path) const {
        // Compares the whole path, before it is cut down to its last part. Otherwise the folder
        // would show up under its own changing name.
        if (fs::path(path) == m_Folder) return "(folder)";
        const std::string name = fs::path(path).filename().string();
        for (const char* prefix : {DesktopSaveStore::kTempName, DesktopSaveStore::kBackupTempName})
            if (name.rfind(std::string(prefix) + "-", 0) == 0) return prefix;
        return name;
    }
    fs::path m_Folder;
    // From open descriptor to shown name, filled by Open and cleared by Close. A number that is
    // not in it reads as an empty name.
    std::map<int, std::string> m_FdNames;
};

TEST(SaveStoreFailures, EachCallOfASaveFailingOnceLeavesACompleteFileAndNoTemporary) {
    // The protocol, call by call, and what one failure of that call must give.
    enum Outcome { KeepsOld, DoneAnyway, ReplacedUnsynced };
    struct Step {
        CallRecord call;
        // KeepsOld: Save returns false and save.json is untouched. DoneAnyway: the store gets
        // round the failure and Save returns true. ReplacedUnsynced: the new file is in place, but
        // Save returns false because it may not be durable yet.
        Outcome outcome;
    };
    // The new content is written, synced and closed under a temporary name before save.json is
    // touched, so a failure up to there costs nothing. Then the old file gets its second name as
    // the backup, the temporary is renamed over save.json, and the folder is synced so that the
    // renames themselves last. The position in this list is used as failIndex below.
    const std::vector<Step> steps = {
        {{Call::Stat, "save.json"}, KeepsOld},           {{Call::Open, "save.json.tmp"}, KeepsOld},
        {{Call::Chmod, "save.json.tmp"}, KeepsOld},      {{Call::Write, "save.json.tmp"}, KeepsOld},
        {{Call::Fsync, "save.json.tmp"}, KeepsOld},      {{Call::Close, "save.json.tmp"}, KeepsOld},
        {{Call::Stat, "save.json.bak"}, DoneAnyway}, // taken as another file: the backup rotates
        {{Call::Link, "save.json"}, DoneAnyway},     // the rename fallback makes the backup
        {{Call::Rename, "save.json.bak.new"}, KeepsOld}, {{Call::Rename, "save.json.tmp"}, KeepsOld},
        {{Call::Fsync, "(folder)"}, ReplacedUnsynced},
    };
    {
        TempFolder dir;
        MakeSaveWithBackup(dir);
        // Declared before the store so that it outlives it: the store still makes calls through it
        // when it is destroyed.
        FaultyOps ops(dir.Path());
        DesktopSaveStore store(dir.Path(), ops);
        // Drops the calls made while opening, so that entry 0 is the first call of Save.
        ops.calls.clear();
        ASSERT_TRUE(store.Save("a", 3.0f));
        std::vector<CallRecord> expected;
        for (const Step& s : steps)
            expected.push_back(s.call);
        // Run once without failures, because the loop below trusts the positions. If the sequence
        // differed, failIndex would hit another call than the one named in the step.
        ASSERT_EQ(ops.calls, expected) << "the write protocol changed: update the steps";
    }

    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        TempFolder dir;
        MakeSaveWithBackup(dir);
        const std::string oldMain = ReadBytes(dir / DesktopSaveStore::kFileName);
        FaultyOps ops(dir.Path());
        DesktopSaveStore store(dir.Path(), ops);
        ops.calls.clear();
        // Set after the constructor and the clear, so opening works normally and the failure falls
        // on step i of the save. Calls made afterwards, such as the fallback or the clean-up, have
        // later positions and succeed.
        ops.failIndex = static_cast<long>(i);
        // A full disk is the usual reason for a write to fail. The other calls report EIO, which
        // is the "Input/output error" expected in the text about the folder sync.
        ops.error = steps[i].call.call == Call::Write ? ENOSPC : EIO;

        engine::LogCapture log;
        const bool saved = store.Save("a", 3.0f);
        EXPECT_EQ(saved, steps[i].outcome == DoneAnyway);
        EXPECT_TRUE(NoTemporaries(dir)) << ::testing::PrintToString(dir.Names());
        // Read from memory. A failed write does not take the new value back, which is what lets
        // Flush write it at the end of this case.
        EXPECT_EQ(store.Load<float>("a"), 3.0f) << "the session keeps the value";
        const std::string main = ReadBytes(dir / DesktopSaveStore::kFileName);
        switch (steps[i].outcome) {
        case KeepsOld:
            EXPECT_EQ(main, oldMain);
            // Only the start is compared, since the text goes on with the call that failed, and
            // that differs from step to step.
            EXPECT_TRUE(LogHasPrefix(log, "save store: could not save ("))
                << ::testing::PrintToString(log.Texts());
            break;
        case ReplacedUnsynced:
            EXPECT_EQ(log.Texts(),
                      std::vector<std::string>{
                          "save store: save.json was replaced but its folder could not be synced "
                          "(Input/output error); the save may not survive a power cut"});
            // A second store reads the file from disk, which proves that the new content is in
            // place although Save reported failure.
            EXPECT_EQ(DesktopSaveStore(dir.Path()).Load<float>("a"), 3.0f);
            break;
        case DoneAnyway:
            EXPECT_EQ(DesktopSaveStore(dir.Path()).Load<float>("a"), 3.0f);
            EXPECT_EQ(ReadBytes(dir / DesktopSaveStore::kBackupName), oldMain)
                << "the previous save is the backup";
            break;
        }
        // Once the disk works again the pending value goes out.
        ops.failIndex = -1;
        // Where the save had gone through there is nothing left to write, and Flush still returns
        // true. In the other cases this is the write that brings the value to disk.
        EXPECT_TRUE(store.Flush());
        EXPECT_EQ(DesktopSaveStore(dir.Path()).Load<float>("a"), 3.0f);
    }
}

TEST(SaveStoreFailures, AFullDiskRefusesEverySaveUntilItRecovers) {
    // Only calls whose lasting failure stops a save. Link is not among them, because the store
    // then makes the backup by renaming and the save succeeds.
    for (Call failing : {Call::Open, Call::Write, Call::Fsync, Call::Close, Call::Rename}) {
        SCOPED_TRACE(static_cast<int>(failing));
        TempFolder dir;
        MakeSaveWithBackup(dir);
        const std::string oldMain = ReadBytes(dir / DesktopSaveStore::kFileName);
        const std::string oldBackup = ReadBytes(dir / DesktopSaveStore::kBackupName);
        FaultyOps ops(dir.Path());
        DesktopSaveStore store(dir.Path(), ops);
        // Set after the constructor, so the store opens, locks and loads normally and meets the
        // fault only when it saves.
        ops.failAlways = failing;
        ops.error = ENOSPC;
        engine::LogCapture log;
        EXPECT_FALSE(store.Save("a", 4.0f));
        EXPECT_FALSE(store.Save("b", true));
        EXPECT_FALSE(store.Flush());
        EXPECT_EQ(ReadBytes(dir / DesktopSaveStore::kFileName), oldMain);
        EXPECT_TRUE(NoTemporaries(dir));
        // Two saves and one Flush make three attempts, and each logs its own failure. The text
        // names the write, so for the other kinds of call it must not appear at all.
        EXPECT_EQ(log.Count("save store: could not save (write save.json.tmp: No space left on device); "
                            "the previous save is kept"),
                  failing == Call::Write ? 3 : 0);
        // A failed rename of the backup may already have rotated it; it is then a copy of
        // save.json, so one complete old save is always there.
        const std::string backup = ReadBytes(dir / DesktopSaveStore::kBackupName);
        EXPECT_TRUE(backup == oldBackup || backup == oldMain);

        ops.failAlways.reset();
        // Saving the same value again is the retry: it must not be skipped as unchanged.
        EXPECT_TRUE(store.Save("b", true));
        // Only b was saved again, yet a arrives too: a save writes the whole document, so one that
        // succeeds carries all the pending values with it.
        EXPECT_EQ(DesktopSaveStore(dir.Path()).Load<float>("a"), 4.0f) << "durable when Save returns";
        EXPECT_TRUE(store.Flush());
        DesktopSaveStore reopened(dir.Path());
        EXPECT_EQ(reopened.Load<float>("a"), 4.0f);
        EXPECT_EQ(reopened.Load<bool>("b"), true);
    }
}

TEST(SaveStoreFailures, WithoutHardLinksTheBackupIsMadeByRenameAndUndoneOnFailure) {
    TempFolder dir;
    MakeSaveWithBackup(dir);
    const std::string oldMain = ReadBytes(dir / DesktopSaveStore::kFileName);
    FaultyOps ops(dir.Path());
    DesktopSaveStore store(dir.Path(), ops);
    // From here on link fails with EPERM, the error Linux gives on a filesystem without hard
    // links. It stays set for both saves below.
    ops.failAlways = Call::Link;
    ops.error = EPERM;
    ASSERT_TRUE(store.Save("a", 5.0f));
    EXPECT_EQ(ReadBytes(dir / DesktopSaveStore::kBackupName), oldMain);
    // The document with a=5, which has to be back under save.json after the failed save that
    // follows.
    const std::string second = ReadBytes(dir / DesktopSaveStore::kFileName);

    // The final rename fails after save.json became the backup: it must be put back.
    // Calls of this save: stat, open, chmod, write, fsync, close, stat (backup), link, rename (main →
    // backup), rename (tmp → main).
    ops.calls.clear();
    // With link still failing, call 8 has moved save.json to the backup name. When call 9 fails
    // there is no save.json at all, which is the state the store has to repair.
    ops.failIndex = 9;
    engine::LogCapture log;
    EXPECT_FALSE(store.Save("a", 6.0f));
    EXPECT_EQ(log.Texts(),
              std::vector<std::string>{"save store: could not save (replace save.json: Operation not "
                                       "permitted); the previous save is kept"});
    // The sequence must have at least ten calls before entries 8 and 9 are read. The two checks
    // then confirm that the failure fell on the final rename and not on a neighbour.
    ASSERT_GT(ops.calls.size(), 9u);
    EXPECT_EQ(ops.calls[8], (CallRecord{Call::Rename, "save.json"}));
    EXPECT_EQ(ops.calls[9], (CallRecord{Call::Rename, "save.json.tmp"}));
    EXPECT_EQ(ReadBytes(dir / DesktopSaveStore::kFileName), second);
    EXPECT_TRUE(NoTemporaries(dir));
}

TEST(SaveStoreFailures, AnUnreadableFileCountsAsDamaged) {
    TempFolder dir;
    MakeSaveWithBackup(dir);
    FaultyOps ops(dir.Path());
    ops.failIndex = 3; // unlink, unlink, open save.json, read save.json
    engine::LogCapture log;
    DesktopSaveStore store(dir.Path(), ops);
    // Confirms that the failure hit the read. Opening the lock is call 1 and opening save.json
    // comes just before this one, so a new call in the constructor would shift the position and
    // stop the test here.
    ASSERT_EQ(ops.calls[3], (CallRecord{Call::Read, "save.json"}));
    EXPECT_EQ(store.LoadedFrom(), DesktopSaveStore::Source::Backup);
    EXPECT_TRUE(log.Contains("save store: save.json is damaged (cannot read it: Input/output error)"));
    // The file's content is intact, but since it could not be read it is moved aside and not
    // overwritten.
    EXPECT_EQ(dir.Damaged("save.json").size(), 1u);
}

TEST(SaveStoreFailures, ADamagedFileThatCannotBeMovedAsideNeverBecomesTheBackup) {
    TempFolder dir;
    MakeSaveWithBackup(dir);
    const std::string goodBackup = ReadBytes(dir / DesktopSaveStore::kBackupName);
    WriteBytes(dir / DesktopSaveStore::kFileName, "{\"format\":");
    long renameIndex = -1;
    {
        // A trial run that finds the position of the move aside. As all renames fail, the files
        // keep their names and the real run below starts from the same folder.
        FaultyOps probe(dir.Path());
        probe.failAlways = Call::Rename; // learn where the move aside comes, without doing it
        engine::LogCapture quiet;
        DesktopSaveStore store(dir.Path(), probe);
        for (size_t i = 0; i < probe.calls.size(); ++i)
            if (probe.calls[i] == CallRecord{Call::Rename, "save.json"}) renameIndex = static_cast<long>(i);
    }
    // Without this a trial that found no such rename would leave -1, which makes no call fail, and
    // the rest would test nothing.
    ASSERT_GE(renameIndex, 0);
    FaultyOps ops(dir.Path());
    // The second run makes the same calls up to this point, so the position learned above falls on
    // the same rename. Only that one fails now, and later renames work.
    ops.failIndex = renameIndex;
    ops.error = EACCES;
    engine::LogCapture log;
    DesktopSaveStore store(dir.Path(), ops);
    EXPECT_EQ(store.LoadedFrom(), DesktopSaveStore::Source::Backup);
    EXPECT_TRUE(log.Contains("save store: could not move save.json aside: Permission denied"));
    ASSERT_TRUE(store.Save("b", true));
    // The broken text was still under save.json when the store opened. If a save rotated it, the
    // only good copy would be lost.
    EXPECT_EQ(ReadBytes(dir / DesktopSaveStore::kBackupName), goodBackup);
    EXPECT_EQ(DesktopSaveStore(dir.Path()).Load<bool>("b"), true);
}

TEST(SaveStoreFailures, UnchangedValuesDoNotTouchTheDiskAndPendingOnesAreWrittenAtClose) {
    TempFolder dir;
    // Lives outside the block because the store's destructor, at the closing brace, writes through
    // it.
    FaultyOps ops(dir.Path());
    {
        DesktopSaveStore store(dir.Path(), ops);
        ASSERT_TRUE(store.Save("CameraSave", CameraRecord{0.1f, 0.2f, 0.3f, 0.4f}));
        ops.calls.clear();
        ASSERT_TRUE(store.Save("CameraSave", CameraRecord{0.1f, 0.2f, 0.3f, 0.4f}));
        // Not even a stat: the store compares the new value with the one in memory and returns
        // true without a system call.
        EXPECT_TRUE(ops.calls.empty());
        ASSERT_TRUE(store.Save("z", 0.0f));
        ops.calls.clear();
        EXPECT_TRUE(store.Save("z", -0.0f)) << "-0 is another value";
        EXPECT_FALSE(ops.calls.empty());

        ops.failAlways = Call::Rename;
        engine::LogCapture log;
        // The value stays in memory as pending. The fault is lifted on the next line, before the
        // block ends, so that the destructor's attempt can succeed.
        EXPECT_FALSE(store.Save("late", true));
        ops.failAlways.reset();
    } // the destructor retries
    EXPECT_EQ(DesktopSaveStore(dir.Path()).Load<bool>("late"), true);
    // The fallback 1.0f and a positive zero both differ in bits from -0.0f, so only the sign saved
    // last passes.
    EXPECT_EQ(Bits(DesktopSaveStore(dir.Path()).Load<float>("z").value_or(1.0f)), Bits(-0.0f));
}

TEST(SaveStoreFailures, TheMemoryStoreFailsLikeAFullDisk) {
    MemorySaveStore store;
    ASSERT_TRUE(store.Save("a", 1.0f));
    ASSERT_TRUE(store.Save("a", 1.0f));
    // Saving an equal value does not count as a write, the same rule the disk store follows.
    EXPECT_EQ(store.WriteCount(), 1);
    store.SetFailing(true);
    engine::LogCapture log;
    EXPECT_FALSE(store.Save("a", 2.0f));
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(store.Load<float>("a"), 2.0f);
    // One text for the save and one for the flush. Neither adds to the write count, which reaches
    // 2 only when the flush after recovery goes through.
    EXPECT_EQ(log.Count("save store: could not save (the memory store is set to fail)"), 2);
    store.SetFailing(false);
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(store.WriteCount(), 2);

    // A memory store has no backup to turn to, so a text it cannot read leads straight to an empty
    // store. The capture above is still active and sees the message.
    MemorySaveStore damaged("{\"format\":\"larkspire-save\",\"version\":3,\"values\":{}}");
    EXPECT_TRUE(
        log.Contains("save store: the saved values are damaged (version 3 is newer than this game reads "
                     "(1)); starting with no saved values"));
}

// ---------------------------------------------------------------------------------------
// One game per folder, and a folder the game cannot write in

TEST(SaveStoreLock, ASecondGameOnTheFolderReadsButNeverWritesAndSaysSo) {
    TempFolder dir;
    MakeSaveWithBackup(dir);
    // Kept alive to the end of the test, as it holds the folder's lock for that long.
    DesktopSaveStore first(dir.Path());
    ASSERT_FALSE(first.SavingOff());
    ASSERT_TRUE(first.Save("a", 3.0f));
    // Taken after the first store's save, so these bytes show any write by the second one,
    // including one made when it is destroyed.
    const std::string written = ReadBytes(dir / DesktopSaveStore::kFileName);
    const std::string backup = ReadBytes(dir / DesktopSaveStore::kBackupName);
    {
        engine::LogCapture log;
        DesktopSaveStore second(dir.Path());
        EXPECT_TRUE(second.SavingOff());
        EXPECT_EQ(second.Load<float>("a"), 3.0f) << "it reads what the first one saved";
        const std::string off = "another Larkspire game is using the save folder " + dir.Path().string() +
                                " (close it to keep this game's choices)";
        EXPECT_EQ(second.SavingOffReason(), off);
        EXPECT_EQ(log.Texts(),
                  std::vector<std::string>{"save store: " + off + "; the game plays on with saving off"});
        // Drops the text from opening, so the list below holds only what the refused saves log.
        log.Clear();
        EXPECT_FALSE(second.Save("a", 9.0f));
        EXPECT_FALSE(second.Save("b", true));
        EXPECT_FALSE(second.Flush());
        // Three refusals but one text, because the reason does not change during the session and
        // repeating it would flood the log.
        EXPECT_EQ(log.Texts(), std::vector<std::string>{"save store: not saved: " + off}) << "said once";
        EXPECT_EQ(second.Load<float>("a"), 9.0f) << "the session keeps its values";
    }
    EXPECT_EQ(ReadBytes(dir / DesktopSaveStore::kFileName), written) << "the second game wrote nothing";
    EXPECT_EQ(ReadBytes(dir / DesktopSaveStore::kBackupName), backup);
    EXPECT_TRUE(first.Save("a", 4.0f)) << "the first one saves on";
}

TEST(SaveStoreLock, TheStoreSaysWhySavingIsOffOrFailedThroughItsInterface) {
    using Off = platform::SaveStore::OffCause;
    // Saving off for the session: another game, or the system refusing the lock file.
    struct OffCase {
        const char* name;
        // An errno for the refused lock file. 0 picks the other path, in which no call fails and a
        // real store holds the folder.
        int error; // 0: another game holds the folder
        Off cause;
        const char* reason;
    };
    const std::vector<OffCase> offCases = {
        {"another game", 0, Off::OtherGame, "another Larkspire game holds the save folder"},
        {"no free inodes", ENOSPC, Off::System, "No space left on device"},
        {"a read-only folder", EROFS, Off::System, "Read-only file system"},
    };
    for (const OffCase& c : offCases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        MakeSaveWithBackup(dir);
        engine::LogCapture quiet;
        // Optional so that the rival store exists only in the case that needs it, while still
        // living until the end of the case.
        std::optional<DesktopSaveStore> first;
        if (c.error == 0) first.emplace(dir.Path());
        FaultyOps ops(dir.Path());
        // Has to be set before the store is built, because the lock is taken in the constructor.
        // Failing call 0 instead would hit the folder and not the lock.
        if (c.error != 0) ops.failIndex = 1, ops.error = c.error; // open (folder), open larkspire.lock
        DesktopSaveStore store(dir.Path(), ops);
        EXPECT_TRUE(store.ReadOnly());
        EXPECT_EQ(store.ReadOnlyCause(), c.cause);
        // This reason is the short form, without the folder's path, unlike the longer
        // SavingOffReason that goes into the log.
        EXPECT_EQ(store.ReadOnlyReason(), c.reason);
        EXPECT_FALSE(store.Save("a", 5.0f));
        EXPECT_TRUE(store.WriteFailure().empty()) << "off is not a failed write";
    }
    // A write that fails in play (a full disk) says why until a write goes through.
    TempFolder dir;
    engine::LogCapture quiet;
    FaultyOps ops(dir.Path());
    DesktopSaveStore store(dir.Path(), ops);
    EXPECT_FALSE(store.ReadOnly());
    EXPECT_EQ(store.ReadOnlyCause(), Off::None);
    EXPECT_TRUE(store.ReadOnlyReason().empty());
    ops.failAlways = Call::Write;
    ops.error = ENOSPC;
    EXPECT_FALSE(store.Save("a", 1.0f));
    EXPECT_EQ(store.WriteFailure(), "No space left on device");
    // The difference between the two states: saving off lasts for the session, while a failed
    // write leaves the store willing to try again.
    EXPECT_FALSE(store.ReadOnly()) << "the next save tries again";
    ops.failAlways.reset();
    // The value refused above is still pending, so Flush has something to write, and its success
    // clears the reason.
    EXPECT_TRUE(store.Flush());
    EXPECT_TRUE(store.WriteFailure().empty());
}

TEST(SaveStoreLock, TheLockGoesWithTheGameThatHeldIt) {
    TempFolder dir;
    { DesktopSaveStore first(dir.Path()); }
    DesktopSaveStore next(dir.Path());
    // The lock file itself is still in the folder. Only a store that is alive and holds it keeps
    // others from saving, so a leftover file does no harm.
    EXPECT_FALSE(next.SavingOff());
    EXPECT_TRUE(next.Save("a", 1.0f));
}

TEST(SaveStoreLock, ALockFileThatIsNotTheGamesTurnsSavingOffAndIsNotFollowed) {
    // Two things that can stand where the lock file belongs. Opening a link could reach a file
    // elsewhere, and a plain open of a FIFO can wait for the other end, so this test would hang if
    // the store opened one that way.
    for (const bool link : {true, false}) {
        SCOPED_TRACE(link ? "a link" : "a FIFO");
        TempFolder dir;
        const fs::path outside = dir / "elsewhere";
        WriteBytes(outside, "someone's file");
        const fs::path lock = dir / DesktopSaveStore::kLockName;
        if (link)
            fs::create_symlink(outside, lock);
        else
            ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0);
        engine::LogCapture log;
        DesktopSaveStore store(dir.Path());
        EXPECT_TRUE(store.SavingOff());
        // The reason must name the file and tell the player what to do, since the store does not
        // remove something it did not make.
        EXPECT_NE(store.SavingOffReason().find(DesktopSaveStore::kLockName), std::string::npos);
        EXPECT_NE(store.SavingOffReason().find("remove it"), std::string::npos) << store.SavingOffReason();
        EXPECT_FALSE(store.Save("a", 1.0f));
        // The file the link points to must keep its content, so the store may neither truncate it
        // nor write into it.
        EXPECT_EQ(ReadBytes(outside), "someone's file");
    }
}

TEST(SaveStoreLock, NoRoomForAFileSaysWhyAndThePlayGoesOnWithSavingOff) {
    // No free inodes (or a read-only folder): the lock cannot be made. The reason is the
    // system's own text; the saved values are still read.
    struct Case {
        int error;
        const char* text;
    };
    for (const Case& c : {Case{ENOSPC, "No space left on device"}, Case{EROFS, "Read-only file system"},
                          Case{EDQUOT, "Disk quota exceeded"}}) {
        SCOPED_TRACE(c.text);
        TempFolder dir;
        MakeSaveWithBackup(dir);
        std::string why;
        // EnsureFolder accepts a folder that already exists, so the start goes on and it is the
        // store that finds out about the missing room.
        ASSERT_TRUE(platform::EnsureFolder(dir.Path(), why)) << "the folder is there: the game starts";
        FaultyOps ops(dir.Path());
        ops.failIndex = 1; // open (folder), open larkspire.lock
        ops.error = c.error;
        engine::LogCapture log;
        DesktopSaveStore store(dir.Path(), ops);
        // Makes sure that the failure fell on the lock and not on some other call. at() throws if
        // there were fewer calls, where [] would read past the end.
        ASSERT_EQ(ops.calls.at(1), (CallRecord{Call::Open, DesktopSaveStore::kLockName}));
        EXPECT_TRUE(store.SavingOff());
        EXPECT_EQ(store.SavingOffReason(), std::string("cannot create larkspire.lock in ") +
                                               dir.Path().string() + " (" + c.text + ")");
        EXPECT_TRUE(
            log.Contains("save store: " + store.SavingOffReason() + "; the game plays on with saving off"));
        // The value comes from save.json: a store without the lock still loads, it only does not
        // write. The refused save below then changes the value for this session alone.
        EXPECT_EQ(store.Load<float>("a"), 2.0f);
        EXPECT_FALSE(store.Save("a", 5.0f));
        EXPECT_EQ(store.Load<float>("a"), 5.0f);
    }
}

} // namespace savetest
