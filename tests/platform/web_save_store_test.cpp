// The browser's save store over an in-memory key-value storage: the same document as the
// desktop's file, a backup of the previous one, refused writes that change nothing, and
// damaged documents moved aside as the desktop store moves its files.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/log.h"
#include "platform/memory_save_store.h"
#include "platform/web_save_store.h"
#include "settings/player_settings.h"
#include "settings/rating.h"

namespace {

using platform::MemoryKeyValueStorage;
using platform::WebSaveStore;

constexpr const char* kMain = "larkspire.save";
constexpr const char* kBackup = "larkspire.save.bak";
constexpr const char* kStamp = "20250314T091500Z";

WebSaveStore::Clock FixedClock() {
    return [] { return std::string(kStamp); };
}

std::string DocumentWith(int best) {
    platform::MemorySaveStore m;
    m.Save("Best", best);
    m.Save("Mute", true);
    return m.Document();
}

bool Has(const MemoryKeyValueStorage& s, const std::string& key) {
    return s.Get(key).has_value();
}

TEST(WebSaveStore, AReloadReadsWhatWasSavedFromTheDesktopsDocumentFormat) {
    MemoryKeyValueStorage storage;
    {
        WebSaveStore store(storage, WebSaveStore::kDefaultKey, FixedClock());
        EXPECT_EQ(store.LoadedFrom(), WebSaveStore::Source::Empty);
        EXPECT_TRUE(store.Save("Best", 17));
        EXPECT_TRUE(store.Save("Mute", true));
        EXPECT_TRUE(store.Save("Name", std::string("blue — ±1°")));
    }
    // The stored text is the desktop's save file, byte for byte.
    platform::MemorySaveStore desktop;
    desktop.Save("Best", 17);
    desktop.Save("Mute", true);
    desktop.Save("Name", std::string("blue — ±1°"));
    ASSERT_TRUE(storage.Get(kMain));
    EXPECT_EQ(*storage.Get(kMain), desktop.Document());

    WebSaveStore reloaded(storage, WebSaveStore::kDefaultKey, FixedClock());
    EXPECT_EQ(reloaded.LoadedFrom(), WebSaveStore::Source::Main);
    EXPECT_EQ(reloaded.Load<int>("Best"), 17);
    EXPECT_EQ(reloaded.Load<bool>("Mute"), true);
    EXPECT_EQ(reloaded.Load<std::string>("Name"), "blue — ±1°");
}

TEST(WebSaveStore, EachChangeKeepsThePreviousDocumentAsBackupAndUnchangedSavesWriteNothing) {
    MemoryKeyValueStorage storage;
    WebSaveStore store(storage, WebSaveStore::kDefaultKey, FixedClock());
    ASSERT_TRUE(store.Save("Best", 1));
    EXPECT_FALSE(Has(storage, kBackup)); // nothing before the first save
    const std::string first = *storage.Get(kMain);
    ASSERT_TRUE(store.Save("Best", 2));
    EXPECT_EQ(*storage.Get(kBackup), first);
    const int sets = storage.SetCount();
    EXPECT_TRUE(store.Save("Best", 2)); // the pause saves the settings unchanged
    EXPECT_EQ(storage.SetCount(), sets);
}

TEST(WebSaveStore, ARefusedWriteChangesNothingStoredAndTheNextSaveWritesIt) {
    MemoryKeyValueStorage storage;
    WebSaveStore store(storage, WebSaveStore::kDefaultKey, FixedClock());
    ASSERT_TRUE(store.Save("Best", 1));
    ASSERT_TRUE(store.Save("Best", 2));
    const std::string main = *storage.Get(kMain), backup = *storage.Get(kBackup);

    storage.SetRefusing(true);
    {
        engine::LogCapture log;
        EXPECT_FALSE(store.Save("Best", 3));
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].level, engine::LogLevel::Error);
        EXPECT_FALSE(store.Flush());
    }
    EXPECT_EQ(*storage.Get(kMain), main);
    EXPECT_EQ(*storage.Get(kBackup), backup);
    EXPECT_EQ(store.Load<int>("Best"), 3); // still held for this session

    storage.SetRefusing(false);
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(WebSaveStore(storage, WebSaveStore::kDefaultKey, FixedClock()).Load<int>("Best"), 3);
}

TEST(WebSaveStore, StorageThatRefusesIsToldThroughTheInterfaceUntilASaveGoesThrough) {
    // Disabled from the start (nothing stored: the main document's write is refused) or
    // full later (the backup's write is refused first).
    for (const bool savedBefore : {false, true}) {
        SCOPED_TRACE(savedBefore ? "full later" : "disabled from the start");
        MemoryKeyValueStorage storage;
        WebSaveStore store(storage, WebSaveStore::kDefaultKey, FixedClock());
        if (savedBefore) ASSERT_TRUE(store.Save("Best", 1));
        EXPECT_TRUE(store.WriteFailure().empty());
        storage.SetRefusing(true);
        engine::LogCapture quiet;
        EXPECT_FALSE(store.Save("Best", 2));
        EXPECT_NE(store.WriteFailure().find("the browser refused"), std::string::npos)
            << store.WriteFailure();
        EXPECT_FALSE(store.ReadOnly()) << "the next save tries again";
        storage.SetRefusing(false);
        EXPECT_TRUE(store.Flush());
        EXPECT_TRUE(store.WriteFailure().empty());
    }
}

// What was stored before the page opened, and what the store must make of it.
struct DamageCase {
    const char* name;
    std::optional<std::string> main, backup;
    WebSaveStore::Source source;
    std::optional<int> best;
    std::vector<std::string> keysAfter; // sorted
};

TEST(WebSaveStore, DamagedDocumentsAreMovedAsideAndTheBackupTried) {
    const std::string good1 = DocumentWith(1), good2 = DocumentWith(2);
    const std::string future = R"({"format":"larkspire-save","version":99,"values":{}})";
    const std::string damagedMain = std::string(kMain) + ".damaged-" + kStamp;
    const std::string damagedBackup = std::string(kBackup) + ".damaged-" + kStamp;
    const std::vector<DamageCase> cases = {
        {"good main", good1, good2, WebSaveStore::Source::Main, 1, {kMain, kBackup}},
        {"truncated main, good backup",
         good1.substr(0, good1.size() / 2),
         good2,
         WebSaveStore::Source::Backup,
         2,
         {kMain, kBackup, damagedMain}},
        {"future version, good backup",
         future,
         good2,
         WebSaveStore::Source::Backup,
         2,
         {kMain, kBackup, damagedMain}},
        {"no main, good backup", std::nullopt, good2, WebSaveStore::Source::Backup, 2, {kMain, kBackup}},
        {"both damaged",
         "{",
         "null",
         WebSaveStore::Source::Empty,
         std::nullopt,
         {damagedBackup, damagedMain}},
        {"nothing stored", std::nullopt, std::nullopt, WebSaveStore::Source::Empty, std::nullopt, {}},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryKeyValueStorage storage;
        if (c.main) storage.Set(kMain, *c.main);
        if (c.backup) storage.Set(kBackup, *c.backup);
        engine::LogCapture log;
        WebSaveStore store(storage, WebSaveStore::kDefaultKey, FixedClock());
        EXPECT_EQ(store.LoadedFrom(), c.source);
        EXPECT_EQ(store.Load<int>("Best", -1), c.best.value_or(-1));
        std::vector<std::string> keys = storage.Keys(), expected = c.keysAfter;
        std::sort(keys.begin(), keys.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(keys, expected);
        // After a fall back to the backup the main document is written again from it.
        if (c.source == WebSaveStore::Source::Backup) {
            EXPECT_EQ(*storage.Get(kMain), *c.backup);
        }
        // The damaged text itself is kept, untouched.
        if (c.main && std::find(expected.begin(), expected.end(), damagedMain) != expected.end())
            EXPECT_EQ(*storage.Get(damagedMain), *c.main);
        // Every step is logged; a clean start logs nothing.
        EXPECT_EQ(log.Entries().empty(), c.source == WebSaveStore::Source::Main || (!c.main && !c.backup));
    }
}

TEST(WebSaveStore, ASecondDamageInTheSameSecondKeepsBothCopies) {
    MemoryKeyValueStorage storage;
    engine::LogCapture log;
    storage.Set(kMain, "first damage");
    { WebSaveStore store(storage, WebSaveStore::kDefaultKey, FixedClock()); }
    storage.Set(kMain, "second damage");
    { WebSaveStore store(storage, WebSaveStore::kDefaultKey, FixedClock()); }
    EXPECT_EQ(storage.Get(std::string(kMain) + ".damaged-" + kStamp), "first damage");
    EXPECT_EQ(storage.Get(std::string(kMain) + ".damaged-" + kStamp + "-2"), "second damage");
}

// A damaged document that could not be moved aside (the storage was full) must not
// push the good backup out when the next save succeeds.
TEST(WebSaveStore, ADamagedMainThatStayedIsNeverCopiedOverTheBackup) {
    MemoryKeyValueStorage storage;
    const std::string good = DocumentWith(5);
    storage.Set(kMain, "garbage");
    storage.Set(kBackup, good);
    storage.SetRefusing(true);
    engine::LogCapture log;
    WebSaveStore store(storage, WebSaveStore::kDefaultKey, FixedClock());
    EXPECT_EQ(store.LoadedFrom(), WebSaveStore::Source::Backup);
    EXPECT_EQ(storage.Get(kMain), "garbage");
    storage.SetRefusing(false);
    ASSERT_TRUE(store.Save("Best", 6));
    EXPECT_EQ(storage.Get(kBackup), good);
    EXPECT_EQ(WebSaveStore(storage, WebSaveStore::kDefaultKey, FixedClock()).Load<int>("Best"), 6);
}

TEST(WebSaveStore, EveryTruncationOfARealDocumentGivesTheBackupOrNothing) {
    const std::string doc = DocumentWith(9), backup = DocumentWith(4);
    const size_t whole = doc.find_last_of('}') + 1; // the newline after it is not needed
    for (size_t n = 0; n < whole; ++n) {
        MemoryKeyValueStorage storage;
        storage.Set(kMain, doc.substr(0, n));
        storage.Set(kBackup, backup);
        engine::LogCapture log;
        WebSaveStore store(storage, WebSaveStore::kDefaultKey, FixedClock());
        // A cut that still parses would have to be the whole document; none is.
        ASSERT_EQ(store.LoadedFrom(), WebSaveStore::Source::Backup) << "cut at " << n;
        ASSERT_EQ(store.Load<int>("Best", -1), 4) << "cut at " << n;
    }
}

// The browser keeps the desktop's rule: a damaged rated game costs that game alone, a value
// of the wrong type is taken from the backup when the backup's fits, the damaged document
// is kept aside first, and the backup outlives the session's saves.
TEST(WebSaveStore, DamagedValuesCostOnlyThemselvesAndTheBackupStays) {
    using Veltrane::Snooker::RatingData;
    const std::vector<RatingData> games = {
        {10.0f, 1.5f, 0.125f}, {20.0f, 2.5f, 0.25f}, {30.0f, 3.5f, 0.375f}};
    platform::SaveValue history = platform::ToSave(games);
    (*history.AsList())[1] = platform::SaveValue::String("n/a"); // the second game damaged
    platform::MemorySaveStore mainDoc, backupDoc;
    mainDoc.Save("RatingData", history);
    mainDoc.Save("Mute", "yes");
    backupDoc.Save("Mute", true);
    MemoryKeyValueStorage storage;
    storage.Set(kMain, mainDoc.Document());
    storage.Set(kBackup, backupDoc.Document());

    engine::LogCapture log;
    WebSaveStore store(storage, WebSaveStore::kDefaultKey, FixedClock());
    store.CheckValues(Veltrane::Snooker::CheckSavedValue);
    EXPECT_EQ(store.Load<std::vector<RatingData>>("RatingData"),
              (std::vector<RatingData>{games[0], games[2]}));
    EXPECT_EQ(store.Load<bool>("Mute"), true) << "the backup's value";
    EXPECT_EQ(storage.Get(std::string(kMain) + ".damaged-" + kStamp), mainDoc.Document())
        << "the damaged document, kept as it was";
    EXPECT_TRUE(log.Contains("save store: \"Mute\" is damaged (a text where a boolean belongs)"))
        << ::testing::PrintToString(log.Texts());
    EXPECT_TRUE(store.KeepsBackup());
    ASSERT_TRUE(store.Save("Best", 3));
    ASSERT_TRUE(store.Save("Best", 4));
    EXPECT_EQ(storage.Get(kBackup), backupDoc.Document()) << "not replaced by a document that lost values";
    WebSaveStore reloaded(storage, WebSaveStore::kDefaultKey, FixedClock());
    EXPECT_EQ(reloaded.Load<std::vector<RatingData>>("RatingData"),
              (std::vector<RatingData>{games[0], games[2]}));
    EXPECT_EQ(reloaded.Load<bool>("Mute"), true);
}

} // namespace
