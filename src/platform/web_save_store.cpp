// The browser's save store over a key-value storage; see web_save_store.h.
#include "platform/web_save_store.h"

#include "engine/log.h"
#include "platform/utc_stamp.h"

namespace platform {

// ---- MemoryKeyValueStorage -------------------------------------------------------------

std::optional<std::string> MemoryKeyValueStorage::Get(std::string_view key) const {
    // The map's transparent comparator (std::less<>) lets find take the string_view itself, so a
    // lookup builds no temporary string.
    auto it = m_Values.find(key);
    if (it == m_Values.end()) return std::nullopt;
    return it->second;
}

bool MemoryKeyValueStorage::Set(std::string_view key, std::string_view value) {
    if (m_Refusing) return false;
    // Counts accepted writes only, since a refused one has already returned; a write of the same
    // text again still counts.
    ++m_Sets;
    m_Values.insert_or_assign(std::string(key), std::string(value));
    return true;
}

void MemoryKeyValueStorage::Remove(std::string_view key) {
    // Erasing goes through an iterator because find accepts a string_view here, while erasing by
    // key would need a std::string. A key that is absent is ignored.
    if (auto it = m_Values.find(key); it != m_Values.end()) m_Values.erase(it);
}

std::vector<std::string> MemoryKeyValueStorage::Keys() const {
    std::vector<std::string> keys;
    for (const auto& [k, v] : m_Values)
        keys.push_back(k);
    return keys;
}

// ---- WebSaveStore ----------------------------------------------------------------------

WebSaveStore::WebSaveStore(KeyValueStorage& storage, std::string key, Clock clock)
    : m_Storage(storage), m_Key(std::move(key)),
      m_Clock(clock ? std::move(clock) : Clock([] { return UtcStamp(); })) {
    // The two flags only decide the last warning. A key with no document leaves its flag false, so
    // a first start with neither document stays silent.
    bool mainDamaged = false, backupDamaged = false;
    if (TryLoad(m_Key, mainDamaged)) {
        m_Source = Source::Main;
        return;
    }
    if (TryLoad(BackupKey(), backupDamaged)) {
        m_Source = Source::Backup;
        engine::Debug::LogWarning("save store: using the backup " + BackupKey());
        // The main document again, so the next start neither warns nor leans on the backup alone.
        m_Pending = true;
        // A damaged main document that was moved aside leaves its key empty, and one that could
        // not be moved has set m_MainDamaged. In both cases WriteDocument leaves the backup alone
        // while the main document is rebuilt from it.
        if (Flush()) engine::Debug::LogWarning("save store: wrote " + m_Key + " again from the backup");
        return;
    }
    m_Source = Source::Empty;
    if (mainDamaged || backupDamaged) engine::Debug::LogWarning("save store: starting with no saved values");
}

WebSaveStore::~WebSaveStore() {
    // The last flush has to run here, because WriteDocument is this class's override and can no
    // longer be reached once the base destructor runs. The storage must therefore still exist at
    // this point.
    if (m_Pending) Flush();
}

bool WebSaveStore::TryLoad(const std::string& key, bool& damaged) {
    damaged = false;
    const std::optional<std::string> text = m_Storage.Get(key);
    if (!text) return false;
    DecodedSave decoded = DecodeSaveDocument(*text);
    if (decoded.ok) {
        m_Values = std::move(decoded.values);
        // The raw text and its key stay in memory so that KeepDamagedCopy can still store the
        // document as it was read, even after later saves have replaced it.
        m_LoadedText = *text;
        m_LoadedKey = key;
        return true;
    }
    damaged = true;
    engine::Debug::LogWarning("save store: " + key + " is damaged (" + decoded.reason + ")");
    const std::string aside = DamagedKey(key);
    // The copy is written before the original is removed, so a refusal leaves the damaged text
    // under its own key. For the main key, m_MainDamaged then stops WriteDocument from copying
    // that text over the backup.
    if (!m_Storage.Set(aside, *text)) {
        engine::Debug::LogWarning("save store: could not move " + key + " aside (storage refused)");
        if (key == m_Key) m_MainDamaged = true;
        return false;
    }
    m_Storage.Remove(key);
    engine::Debug::LogWarning("save store: moved " + key + " aside to " + aside);
    return false;
}

std::string WebSaveStore::DamagedKey(const std::string& key) const {
    // Kept for whoever wants to look at it; a second one in the same second gets a number.
    const std::string stamp = m_Clock();
    std::string aside;
    for (int n = 1;; ++n) {
        // With key "larkspire.save" and stamp "20250314T091500Z" the first try is
        // "larkspire.save.damaged-20250314T091500Z", and if that is taken the next ends in "-2".
        // The bound on n ends the search at "-1001".
        aside = key + kDamagedInfix + stamp + (n > 1 ? "-" + std::to_string(n) : "");
        if (!m_Storage.Get(aside) || n > 1000) break;
    }
    return aside;
}

std::optional<SaveValue::Record> WebSaveStore::ReadBackupValues() {
    if (m_LoadedKey == BackupKey()) return std::nullopt; // the loaded document is the backup
    const std::optional<std::string> text = m_Storage.Get(BackupKey());
    if (!text) return std::nullopt;
    // Decoded into a local, so the store's current values stay untouched whatever the backup
    // holds.
    DecodedSave decoded = DecodeSaveDocument(*text);
    if (!decoded.ok) return std::nullopt;
    return std::move(decoded.values);
}

bool WebSaveStore::KeepDamagedCopy() {
    // An empty key means no document was loaded, so there is no text to keep.
    if (m_LoadedKey.empty()) return false;
    const std::string aside = DamagedKey(m_LoadedKey);
    if (!m_Storage.Set(aside, m_LoadedText)) {
        engine::Debug::LogWarning("save store: could not keep a copy of the damaged " + m_LoadedKey +
                                  " (storage refused)");
        return false;
    }
    engine::Debug::LogWarning("save store: kept the damaged " + m_LoadedKey + " as " + aside);
    return true;
}

bool WebSaveStore::WriteDocument() {
    const std::string text = EncodeSaveDocument(m_Values);
    // 1. The document being replaced becomes the backup; a damaged one is not worth keeping,
    // nor one that lost values while the backup may still hold them.
    if (!m_MainDamaged && !m_KeepBackup) {
        // With nothing under the main key, as on a first save, this step is skipped and an
        // existing backup stays. A refused backup returns before the main key is touched, so the
        // earlier save survives.
        if (const std::optional<std::string> previous = m_Storage.Get(m_Key)) {
            if (!m_Storage.Set(BackupKey(), *previous)) {
                m_WriteFailure = "the browser refused to store it (storage full or turned off)";
                engine::Debug::LogError("save store: could not save (the storage refused the backup " +
                                        BackupKey() + "); the previous save is kept");
                return false;
            }
        }
    }
    // 2. The switch: the storage replaces the text whole or refuses.
    if (!m_Storage.Set(m_Key, text)) {
        m_WriteFailure = "the browser refused to store it (storage full or turned off)";
        engine::Debug::LogError("save store: could not save (the storage refused " + m_Key +
                                "); the previous save is kept");
        return false;
    }
    // The main key now holds a good document, so the next save may copy it to the backup again.
    m_MainDamaged = false;
    m_WriteFailure.clear();
    return true;
}

} // namespace platform
