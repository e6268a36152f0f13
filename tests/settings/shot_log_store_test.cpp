// The shot log in the save store: a record comes back field for field after the trip
// through the file encoding, with and without its window; each kind of damage to one
// record costs only that record; a value that is not a list leaves an empty log.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "platform/memory_save_store.h"
#include "settings/shot_log_store.h"

namespace {

namespace Training = Veltrane::Snooker::Training;
using platform::MemorySaveStore;
using platform::SaveValue;
using Training::ShotLog;
using Training::ShotRecord;
using Veltrane::Snooker::LoadShotLog;
using Veltrane::Snooker::SaveShotLog;

ShotRecord Sample(std::int32_t id) {
    return ShotRecord{
        .Id = id,
        .Utc = "2026-12-25T18:04:09Z",
        .Mode = 2,
        .Target = 7,
        .Condition = 3,
        .CueAt = {-41.25f, 12.5f},
        .ObjectAt = {60.125f, -33.0f},
        .Pocket = "TopRightPocket",
        .PottingAim = 101.375f,
        .PlayedAim = 101.0625f,
        .PottingFromCentre = -3.5f,
        .Cut = -37.75f,
        .Distance = 108.5f,
        .AimDifference = -0.3125f,
        .PotDifference = 1.5f,
        .BallDifference = -2.25f,
        .Grade = Training::LoggedGrade::Ok,
        .Potted = true,
    };
}

// Compares floats exactly, so the stored text has to bring back the same value, not a near one. A
// field added to ShotRecord needs a line here too, or losing it in the store would go unnoticed.
void ExpectSame(const ShotRecord& a, const ShotRecord& b) {
    EXPECT_EQ(a.Id, b.Id);
    EXPECT_EQ(a.Utc, b.Utc);
    EXPECT_EQ(a.Mode, b.Mode);
    EXPECT_EQ(a.Target, b.Target);
    EXPECT_EQ(a.Condition, b.Condition);
    EXPECT_EQ(a.CueAt.x, b.CueAt.x);
    EXPECT_EQ(a.CueAt.y, b.CueAt.y);
    EXPECT_EQ(a.ObjectAt.x, b.ObjectAt.x);
    EXPECT_EQ(a.ObjectAt.y, b.ObjectAt.y);
    EXPECT_EQ(a.Pocket, b.Pocket);
    EXPECT_EQ(a.PottingAim, b.PottingAim);
    EXPECT_EQ(a.PlayedAim, b.PlayedAim);
    EXPECT_EQ(a.PottingFromCentre, b.PottingFromCentre);
    EXPECT_EQ(a.Cut, b.Cut);
    EXPECT_EQ(a.Distance, b.Distance);
    EXPECT_EQ(a.AimDifference, b.AimDifference);
    EXPECT_EQ(a.PotDifference, b.PotDifference);
    EXPECT_EQ(a.BallDifference, b.BallDifference);
    EXPECT_EQ(a.Grade, b.Grade);
    EXPECT_EQ(a.Potted, b.Potted);
    EXPECT_EQ(a.HasWindow, b.HasWindow);
    EXPECT_EQ(a.WindowLower, b.WindowLower);
    EXPECT_EQ(a.WindowUpper, b.WindowUpper);
}

TEST(ShotLogStore, RoundTripsThroughTheFileEncoding) {
    ShotLog log;
    log.Append(Sample(1));
    ShotRecord windowed = Sample(2);
    windowed.HasWindow = true;
    // The ends lie on either side of 0, which a window must contain to load: the damage table
    // below has 0.25 to 0.5 rejected.
    windowed.WindowLower = -0.1875f;
    windowed.WindowUpper = 0.4375f;
    log.Append(windowed);
    ShotRecord oddPocket = Sample(3);
    oddPocket.Pocket = "Top;Left";
    log.Append(oddPocket);
    MemorySaveStore store;
    ASSERT_TRUE(SaveShotLog(store, log));

    // As a restart reads the file.
    MemorySaveStore restarted(store.Document());
    ShotLog back;
    const auto loaded = LoadShotLog(restarted, back);
    EXPECT_EQ(loaded.Loaded, 3u);
    EXPECT_EQ(loaded.Damaged, 0u);
    ASSERT_EQ(back.Size(), 3u);
    ExpectSame(back.Records()[0], log.Records()[0]);
    ExpectSame(back.Records()[1], log.Records()[1]);
    // A separator in a name cannot shift the fields after it.
    EXPECT_EQ(back.Records()[2].Pocket, "Top_Left");
    // Distance is stored after Pocket, so it would come back wrong if the semicolon in the name
    // had split the field in two.
    EXPECT_EQ(back.Records()[2].Distance, oddPocket.Distance);

    // No key: an empty log, nothing logged.
    engine::LogCapture capture;
    MemorySaveStore empty;
    // `back` still holds the three records from above, so the size of 0 shows that loading clears
    // the log even when the key is absent.
    EXPECT_EQ(LoadShotLog(empty, back).Loaded, 0u);
    EXPECT_EQ(back.Size(), 0u);
    EXPECT_TRUE(capture.Entries().empty());
}

// The fields of a record's text, and the text of fields.
std::vector<std::string> Fields(const std::string& text) {
    // Starting with one empty string keeps empty fields: "a;;b" gives three fields and a trailing
    // semicolon gives a last empty one. The positions used below depend on this.
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == ';')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}
// The inverse of Fields: the separator goes before each field but the first, so an unchanged list
// gives back the same text.
std::string Join(const std::vector<std::string>& fields) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i)
        out += (i ? ";" : "") + fields[i];
    return out;
}

TEST(ShotLogStore, ADamagedRecordCostsOnlyThatRecord) {
    struct Damage {
        const char* what;
        std::function<void(std::vector<std::string>&)> apply;
    };
    // The returned function holds its own copies of the position and text, so it stays valid after
    // `set` returns. It does not check the position; the field count asserted before `apply`
    // covers that.
    auto set = [](std::size_t field, std::string value) {
        return [field, value](std::vector<std::string>& f) { f[field] = value; };
    };
    // Positions count from 0 in the saved text: 0 is the version, 1 the id, 2 the date, 3 the
    // mode, 19 the grade, 20 potted, 21 and 22 the window's ends. Several texts would pass a
    // careless reader: "88.5cm" begins with a valid number, "nan" parses as a float, and
    // 1099511627776 is 2 to the 40th, which cut to 32 bits becomes 0.
    const std::vector<Damage> damages = {
        {"a field missing", [](std::vector<std::string>& f) { f.erase(f.begin() + 12); }},
        {"a field too many", [](std::vector<std::string>& f) { f.push_back("0"); }},
        {"a record of a later version", set(0, "2")},
        {"a figure as a word", set(14, "thick")},
        {"a figure with trailing text", set(15, "88.5cm")},
        {"a non-finite figure", set(15, "nan")},
        {"an empty figure", set(12, "")},
        {"a grade that does not exist", set(19, "7")},
        {"potted neither 0 nor 1", set(20, "yes")},
        {"a mode beyond 32 bits", set(3, "1099511627776")},
        {"a date that does not exist", set(2, "2026-02-30T10:00:00Z")},
        {"half a window", set(21, "-0.25")},
        {"a window that leaves out the potting aim",
         [](std::vector<std::string>& f) {
             f[21] = "0.25";
             f[22] = "0.5";
         }},
        {"an id that does not rise", set(1, "1")},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        ShotLog log;
        for (int i = 1; i <= 3; ++i)
            log.Append(Sample(i));
        MemorySaveStore store;
        ASSERT_TRUE(SaveShotLog(store, log));
        // This is a copy, so the edits below reach the store only through Put. `second` refers
        // into the copy, and assigning to it changes the list in `value`.
        SaveValue value = *store.Find(Veltrane::Snooker::kShotLogKey);
        SaveValue& second = (*value.AsList())[1];
        std::vector<std::string> fields = Fields(*second.AsString());
        // Stops the case if the format gains or loses a field, since the fixed positions in the
        // table would then damage the wrong one.
        ASSERT_EQ(fields.size(), 23u);
        d.apply(fields);
        second = SaveValue::String(Join(fields));
        ASSERT_TRUE(store.Put(Veltrane::Snooker::kShotLogKey, value));

        MemorySaveStore restarted(store.Document());
        // Created after the save, so it captures only what loading logs.
        engine::LogCapture capture;
        ShotLog back;
        const auto loaded = LoadShotLog(restarted, back);
        EXPECT_EQ(loaded.Damaged, 1u);
        ASSERT_EQ(back.Size(), 2u);
        // Checking the ids as well as the count proves that the middle record was the one dropped
        // and that reading went on past it.
        EXPECT_EQ(back.Records()[0].Id, 1);
        EXPECT_EQ(back.Records()[1].Id, 3);
        EXPECT_TRUE(capture.Contains("ShotLog: 1 damaged shot records skipped, the others kept"));
    }
    // An entry of another kind than text is damaged the same way.
    ShotLog log;
    log.Append(Sample(1));
    MemorySaveStore store;
    ASSERT_TRUE(SaveShotLog(store, log));
    SaveValue value = *store.Find(Veltrane::Snooker::kShotLogKey);
    // The number sits in a valid list beside one good record, so only the entry's kind is at
    // fault.
    value.AsList()->push_back(SaveValue::Int(3));
    ASSERT_TRUE(store.Put(Veltrane::Snooker::kShotLogKey, value));
    ShotLog back;
    engine::LogCapture capture;
    EXPECT_EQ(LoadShotLog(store, back).Damaged, 1u);
    EXPECT_EQ(back.Size(), 1u);
}

TEST(ShotLogStore, AValueThatIsNotAListLeavesAnEmptyLog) {
    MemorySaveStore store;
    ASSERT_TRUE(store.Save(Veltrane::Snooker::kShotLogKey, 12));
    ShotLog log;
    log.Append(Sample(1)); // replaced, not kept from before
    engine::LogCapture capture;
    const auto loaded = LoadShotLog(store, log);
    EXPECT_TRUE(loaded.NotAList);
    EXPECT_EQ(log.Size(), 0u);
    EXPECT_TRUE(capture.Contains("ShotLog is not a list: the shot log starts empty"));
    // The next save overwrites the damaged value.
    log.Append(Sample(5));
    ASSERT_TRUE(SaveShotLog(store, log));
    ShotLog back;
    EXPECT_EQ(LoadShotLog(store, back).Loaded, 1u);
}

} // namespace
