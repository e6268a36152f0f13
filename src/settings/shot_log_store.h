// The shot log in the save store: one record per shot under "ShotLog", oldest first,
// written by the same atomic store as everything else.
//
//   Training::ShotLog log;
//   ShotLogLoad loaded = LoadShotLog(*store, log);   // loaded.Damaged: records skipped
//   log.Append(record); SaveShotLog(*store, log);
//
// Each record is one text (see shot_log_store.cpp). A damaged record (a field missing,
// unreadable or out of range) costs only that record: the others load, the count of skipped ones is logged. A
// value under the key that is not a list at all leaves an empty log and is logged; it is overwritten by the
// next save, as any other damaged value of the store is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/save_store.h"
#include "training/shot_log.h"

namespace Veltrane::Snooker {

inline constexpr const char* kShotLogKey = "ShotLog";

struct ShotLogLoad {
    std::size_t Loaded = 0;
    std::size_t Damaged = 0;
    bool NotAList = false;
};

ShotLogLoad LoadShotLog(const platform::SaveStore& store, Training::ShotLog& log);
// The log as the store's value; true when durable (see SaveStore::Save).
bool SaveShotLog(platform::SaveStore& store, const Training::ShotLog& log);

} // namespace Veltrane::Snooker

namespace Veltrane::Snooker::Training {
// A record as its line of text (the format is in shot_log_store.cpp) and back; false
// when the text is not a whole, sound record.
std::string ShotRecordText(const ShotRecord& r);
bool ShotRecordFromText(std::string_view text, ShotRecord& out);
platform::SaveValue ToSaveValue(const ShotRecord& r);
bool FromSaveValue(const platform::SaveValue& v, ShotRecord& out);
} // namespace Veltrane::Snooker::Training
