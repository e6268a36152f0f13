// The CSV export of the shot log; see export_shots.h.
#include "app/export_shots.h"

#include <filesystem>

#include "engine/log.h"
#include "platform/desktop_save_store.h"
#include "platform/export_file.h"
#include "platform/paths.h"
#include "settings/shot_csv.h"
#include "settings/shot_log_store.h"

namespace app {

int RunExportShots(const Options& options, std::ostream& out, std::ostream& err) {
    const std::filesystem::path folder = platform::ResolveDataFolder(options.saveDir);
    std::error_code ec;
    // An export reads what the game saved; it makes no data folder of its own.
    if (!std::filesystem::is_directory(folder, ec)) {
        err << "larkspire: no saved state in '" << folder.string()
            << "' (not a folder); give the game's data folder with --save-dir\n";
        return 1;
    }
    Veltrane::Snooker::Training::ShotLog log;
    Veltrane::Snooker::ShotLogLoad loaded;
    {
        engine::LogCapture quiet; // the store's own lines; a damaged record is reported below
        platform::DesktopSaveStore store(folder);
        loaded = Veltrane::Snooker::LoadShotLog(store, log);
    }
    std::string why;
    if (!platform::WriteExportFile(*options.exportShots, Veltrane::Snooker::ShotLogCsv(log), why)) {
        err << "larkspire: " << why << "\n";
        return 1;
    }
    out << log.Size() << " shots written to " << *options.exportShots;
    if (loaded.Damaged) out << " (" << loaded.Damaged << " damaged records in the save left out)";
    out << "\n";
    return 0;
}

} // namespace app
