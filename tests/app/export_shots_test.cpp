// The shot log's CSV export: RFC 4180 quoting, the header and one row per shot, and the
// command's run against a real save folder, with the names a hostile FILE can be (a
// planted link, a FIFO, a device, a folder) refused and nothing written through them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/export_shots.h"
#include "engine/log.h"
#include "platform/desktop_save_store.h"
#include "settings/shot_csv.h"
#include "settings/shot_log_store.h"

namespace {

namespace fs = std::filesystem;
namespace Training = Veltrane::Snooker::Training;
using Veltrane::Snooker::CsvField;
using Veltrane::Snooker::ShotLogCsv;

// Binary mode keeps the CRLF row ends as they are, so a comparison with the generated text is byte
// for byte. A file that cannot be opened reads as an empty string.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The first shot fills the optional window and has a pocket name with both a comma and quotes; the
// second leaves most fields unset, so its row shows what the defaults export as.
Training::ShotLog TwoShots() {
    Training::ShotLog log;
    log.Append({.Utc = "2026-12-25T10:00:00Z",
                .Mode = 1,
                .Pocket = "Top, \"left\"",
                .PottingAim = 10.0f,
                .PlayedAim = 10.5f,
                .Grade = Training::LoggedGrade::Ok,
                .Potted = true,
                .HasWindow = true,
                .WindowLower = -0.25f,
                .WindowUpper = 0.5f});
    log.Append({.Utc = "2026-12-25T10:00:09Z", .Pocket = "Middle", .Grade = Training::LoggedGrade::Miss});
    return log;
}

TEST(ShotCsv, QuotesAsRfc4180AndWritesAHeaderAndARowPerShot) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A comma, a quote, a line feed or a lone carriage return each forces quoting, and inner
    // quotes are doubled; plain and empty text stay bare.
    for (const Case& c : std::vector<Case>{{"plain", "plain"},
                                           {"a,b", "\"a,b\""},
                                           {"say \"hi\"", "\"say \"\"hi\"\"\""},
                                           {"two\nlines", "\"two\nlines\""},
                                           {"cr\r", "\"cr\r\""},
                                           {"", ""}}) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(CsvField(c.in), c.out);
    }
    const std::string csv = ShotLogCsv(TwoShots());
    std::vector<std::string> lines;
    // Splits on CRLF and steps over its two characters. The assertion also protects the loop: npos
    // + 2 would wrap round to 1 and the scan would start over without end. The split ignores
    // quoting, which works because no field in TwoShots holds a CRLF.
    for (std::size_t from = 0; from < csv.size();) {
        const std::size_t end = csv.find("\r\n", from);
        ASSERT_NE(end, std::string::npos) << "every row ends in CRLF";
        lines.push_back(csv.substr(from, end - from));
        from = end + 2;
    }
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], Veltrane::Snooker::ShotLogCsvHeader());
    EXPECT_NE(lines[0].find(",grade,potted,"), std::string::npos);
    // Mode 1 is written as Cheat, and the 0.5 after the aims 10 and 10.5 equals their difference.
    EXPECT_EQ(lines[1],
              "2026-12-25T10:00:00Z,Cheat,0,0,0,0,0,0,\"Top, \"\"left\"\"\",10,10.5,0.5,0,0,0,0,0,Ok,1,"
              "-0.25,0.5");
    // No window yet: its two fields are empty, not zero.
    EXPECT_EQ(lines[2], "2026-12-25T10:00:09Z,Normal,0,0,0,0,0,0,Middle,0,0,0,0,0,0,0,0,Miss,0,,");
}

struct ExportFixture : testing::Test {
    fs::path root, save, target;
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder;
        // the removal below clears what an earlier process with the same id may have left.
        root = fs::temp_directory_path() / ("larkspire-export-" + std::to_string(::getpid()));
        fs::remove_all(root);
        save = root / "save";
        fs::create_directories(save);
        target = root / "shots.csv";
        engine::LogCapture quiet;
        platform::DesktopSaveStore store(save);
        // A fatal failure here makes GoogleTest skip the test body, so no case runs against a
        // folder without a saved log.
        ASSERT_TRUE(Veltrane::Snooker::SaveShotLog(store, TwoShots()));
    }
    void TearDown() override { fs::remove_all(root); }
    // Returns the exit code and overwrites out and err with this run's text. An empty saveDir
    // stands for the fixture's own save folder.
    int Run(const fs::path& file, std::string& out, std::string& err, fs::path saveDir = {}) {
        app::Options o;
        o.saveDir = (saveDir.empty() ? save : saveDir).string();
        o.exportShots = file.string();
        std::ostringstream os, es;
        const int code = app::RunExportShots(o, os, es);
        out = os.str();
        err = es.str();
        return code;
    }
};

TEST_F(ExportFixture, WritesTheLogAndPrintsTheRowCount) {
    std::string out, err;
    // Over an older export: replaced whole.
    std::ofstream(target) << "old contents";
    ASSERT_EQ(Run(target, out, err), 0) << err;
    EXPECT_EQ(out, "2 shots written to " + target.string() + "\n");
    EXPECT_EQ(Read(target), ShotLogCsv(TwoShots()));
    // No temporary file is left beside it.
    int files = 0;
    // The iterator does not descend and the save folder is not a regular file, so shots.csv alone
    // should count.
    for (const auto& e : fs::directory_iterator(root))
        files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);
}

TEST_F(ExportFixture, RefusesWhatIsNotAPlainFileAndLeavesItAlone) {
    const fs::path victim = root / "victim.txt";
    std::ofstream(victim) << "keep me";
    const fs::path link = root / "link.csv";
    fs::create_symlink(victim, link);
    const fs::path dangling = root / "dangling.csv";
    // The link's target does not exist, so an export that followed the link would create
    // nowhere.txt, which is checked for after the loop.
    fs::create_symlink(root / "nowhere.txt", dangling);
    const fs::path fifo = root / "fifo.csv";
    // Nothing reads from this FIFO, so an ordinary blocking open for writing would hang the test
    // instead of failing it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path folder = root / "folder.csv";
    fs::create_directories(folder);
    struct Case {
        fs::path file;
        const char* reason;
    };
    // The last case differs from the others: its name is free but its parent folder is missing, so
    // the failure comes from making the temporary file.
    const std::vector<Case> cases = {
        {link, "symbolic link"},      {dangling, "symbolic link"},
        {fifo, "not a regular file"}, {"/dev/null", "not a regular file"},
        {folder, "folder"},           {root / "no-such-folder" / "x.csv", "temporary file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        std::string out, err;
        EXPECT_NE(Run(c.file, out, err), 0);
        EXPECT_TRUE(out.empty());
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        EXPECT_NE(err.find(c.file.string()), std::string::npos) << "the reason names the file: " << err;
    }
    EXPECT_EQ(Read(victim), "keep me");
    EXPECT_FALSE(fs::exists(root / "nowhere.txt"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_fifo(fifo));

    // No save folder: nothing to export, and none is made.
    std::string out, err;
    // The fixture is set up afresh for each test and no case above wrote to target, so its absence
    // below shows that this run made no file.
    EXPECT_EQ(Run(target, out, err, root / "missing"), 1);
    EXPECT_NE(err.find("no saved state"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(root / "missing"));
    EXPECT_FALSE(fs::exists(target));
}

} // namespace
