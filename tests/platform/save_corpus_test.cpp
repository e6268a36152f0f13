// The fuzzer's corpus (tools/fuzz/corpus: real saves, damaged copies, inputs the fuzzer
// found) replayed in the test suite: every file decoded and opened as save.json beside a
// good backup. None may crash; a file the decoder accepts is what the store opens, with
// the same values and able to be saved again; any other gives the backup, or no values.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/log.h"
#include "platform/desktop_save_store.h"
#include "platform/save_store.h"
#include "support/temp_folder.h"

namespace savecorpus {

namespace fs = std::filesystem;
using platform::DesktopSaveStore;
using platform::SaveValue;

// The corpus lies beside the sources; this file is tests/platform/save_corpus_test.cpp.
fs::path CorpusFolder() {
    const fs::path here =
        fs::path(__FILE__).parent_path().parent_path().parent_path() / "tools" / "fuzz" / "corpus";
    if (here.is_absolute()) return here;
    // A compiler cache with a base folder names sources relative to the build folder, where
    // the compiler ran: the folder above the one this program is in.
    std::error_code ec;
    return fs::canonical("/proc/self/exe", ec).parent_path().parent_path() / here;
}

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<fs::path> CorpusFiles() {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(CorpusFolder(), ec))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The seeds whose damage is to the document itself, which the store must refuse whole.
// The others damage only values (a wrong type, an assist out of range) and must be read.
const std::set<std::string> kRefusedSeeds = {
    "damaged-empty.json",       "damaged-unbalanced.json", "damaged-escape.json",    "damaged-format.json",
    "damaged-huge-number.json", "damaged-nan-bare.json",   "damaged-truncated.json", "damaged-version.json",
};
const std::set<std::string> kReadSeeds = {
    "damaged-assist-float.json", "damaged-assist-range.json",
    "damaged-assist-text.json",  "damaged-duplicate-key.json",
    "damaged-rating-null.json",  "full-player.json",
    "full-player.json.bak",      "headless-first-run.json",
    "headless-second-run.json",  "headless-second-run.json.bak",
    "long-history.json",         "non-finite.json",
    "odd-values.json",           "settings-only.json",
};

// On a memory file system where there is one (each save syncs twice).
struct TempFolder : larktest::TempFolder {
    TempFolder() : larktest::TempFolder({.tag = "corpus", .inMemory = true}) {}
};

TEST(SaveCorpus, IsThereWithItsSeeds) {
    // A moved corpus must fail here, not pass the replay below with nothing to replay.
    std::set<std::string> names;
    for (const auto& f : CorpusFiles())
        names.insert(f.filename().string());
    for (const auto* seeds : {&kRefusedSeeds, &kReadSeeds})
        for (const std::string& seed : *seeds)
            EXPECT_TRUE(names.count(seed)) << seed << " is missing from " << CorpusFolder();
    EXPECT_GT(names.size(), kRefusedSeeds.size() + kReadSeeds.size()) << "the fuzzer's findings are missing";
}

TEST(SaveCorpus, EveryFileOpensAsItsDecodingSaysAndCanBeSavedAgain) {
    const std::string backup = ReadBytes(CorpusFolder() / "full-player.json.bak");
    const platform::DecodedSave backupValues = platform::DecodeSaveDocument(backup);
    ASSERT_TRUE(backupValues.ok) << backupValues.reason;

    for (const fs::path& file : CorpusFiles()) {
        const std::string name = file.filename().string();
        SCOPED_TRACE(name);
        const std::string text = ReadBytes(file);
        const platform::DecodedSave decoded = platform::DecodeSaveDocument(text);
        if (kRefusedSeeds.count(name)) {
            EXPECT_FALSE(decoded.ok) << "damage to the document was read";
        }
        if (kReadSeeds.count(name)) {
            EXPECT_TRUE(decoded.ok) << decoded.reason;
        }
        EXPECT_EQ(decoded.ok, decoded.reason.empty()) << "a reason exactly when refused";

        for (bool withBackup : {true, false}) {
            SCOPED_TRACE(withBackup ? "with the backup" : "without a backup");
            TempFolder dir;
            WriteBytes(dir.Path() / DesktopSaveStore::kFileName, text);
            if (withBackup) WriteBytes(dir.Path() / DesktopSaveStore::kBackupName, backup);
            engine::LogCapture quiet;
            {
                DesktopSaveStore store(dir.Path());
                const SaveValue::Record& expected = decoded.ok ? decoded.values : backupValues.values;
                if (decoded.ok)
                    EXPECT_EQ(store.LoadedFrom(), DesktopSaveStore::Source::SaveFile);
                else
                    EXPECT_EQ(store.LoadedFrom(), withBackup ? DesktopSaveStore::Source::Backup
                                                             : DesktopSaveStore::Source::Empty);
                if (decoded.ok || withBackup) {
                    for (const auto& [key, value] : expected) {
                        const SaveValue* held = store.Find(key);
                        ASSERT_NE(held, nullptr) << key;
                        EXPECT_EQ(*held, value) << key;
                    }
                } else {
                    EXPECT_EQ(store.Find("Mute"), nullptr);
                }
                // Whatever was read, the game's next save must reach the disk. A new key:
                // an unchanged value is (rightly) not written at all.
                EXPECT_TRUE(store.Save("CorpusReplay", std::int32_t{12345}));
            }
            DesktopSaveStore reopened(dir.Path());
            EXPECT_EQ(reopened.LoadedFrom(), DesktopSaveStore::Source::SaveFile);
            EXPECT_EQ(reopened.Load<std::int32_t>("CorpusReplay"), 12345);
        }
    }
}

} // namespace savecorpus
