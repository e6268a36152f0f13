// The browser's save store: the desktop's versioned save document (EncodeSaveDocument)
// kept under one key of a key-value storage, the page's localStorage in the browser.
//
//   platform::LocalStorage storage;                  // web_page_storage.h, browser only
//   platform::WebSaveStore store(storage);           // never fails: empty values at worst
//   store.Save("Mute", true);                        // written before Save returns
//
// The storage is synchronous, so a true from Save means the value is stored. Every Save
// that changes a value rewrites the document:
//   1. the stored document is copied to the backup key ("larkspire.save.bak");
//   2. the new document replaces it under the main key ("larkspire.save").
// Each step either happens whole or not at all (a refused write, the quota say, changes
// nothing), so the main key or the backup holds a complete document at every moment. A
// refused write is logged; Save returns false, the value stays in memory and the next
// Save or Flush() writes it.
//
// On opening, a damaged document (not the save format, a version from the future, wrong
// types) is moved to "<key>.damaged-<UTC time>" and the backup is tried (a damaged backup
// is moved aside the same way), else the store starts empty; after falling back to the
// backup the main document is written again from it. Each step is logged. Values of the
// wrong type, and damaged entries of a list, cost only themselves (CheckValues).
//
// Tests use MemoryKeyValueStorage, which can refuse writes as a full storage does.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/save_store.h"

namespace platform {

// A map of texts that outlives the page: localStorage in the browser.
class KeyValueStorage {
public:
    virtual ~KeyValueStorage() = default;
    virtual std::optional<std::string> Get(std::string_view key) const = 0;
    // False when the storage refused (full, disabled); the old value is then kept.
    virtual bool Set(std::string_view key, std::string_view value) = 0;
    virtual void Remove(std::string_view key) = 0;
};

class MemoryKeyValueStorage final : public KeyValueStorage {
public:
    std::optional<std::string> Get(std::string_view key) const override;
    bool Set(std::string_view key, std::string_view value) override;
    void Remove(std::string_view key) override;

    // While refusing, every Set fails and changes nothing.
    void SetRefusing(bool refusing) { m_Refusing = refusing; }
    std::vector<std::string> Keys() const;
    int SetCount() const { return m_Sets; }

private:
    std::map<std::string, std::string, std::less<>> m_Values;
    bool m_Refusing = false;
    int m_Sets = 0;
};

class WebSaveStore final : public DocumentSaveStore {
public:
    enum class Source { Main, Backup, Empty };
    // The time written into the names of damaged documents, e.g. "20250314T091500Z".
    using Clock = std::function<std::string()>;

    // Reads the document at `key`, or its backup. `storage` must outlive the store.
    explicit WebSaveStore(KeyValueStorage& storage, std::string key = kDefaultKey, Clock clock = {});
    ~WebSaveStore() override;
    WebSaveStore(const WebSaveStore&) = delete;
    WebSaveStore& operator=(const WebSaveStore&) = delete;

    Source LoadedFrom() const { return m_Source; }
    const std::string& MainKey() const { return m_Key; }
    std::string BackupKey() const { return m_Key + kBackupSuffix; }

    static constexpr const char* kDefaultKey = "larkspire.save";
    static constexpr const char* kBackupSuffix = ".bak";
    static constexpr const char* kDamagedInfix = ".damaged-";

protected:
    bool WriteDocument() override;
    std::optional<SaveValue::Record> ReadBackupValues() override;
    bool KeepDamagedCopy() override;

private:
    // Decodes the document at `key`; a damaged one is moved aside. True when m_Values is filled.
    bool TryLoad(const std::string& key, bool& damaged);
    // A free "<key>.damaged-<time>[-n]".
    std::string DamagedKey(const std::string& key) const;

    KeyValueStorage& m_Storage;
    std::string m_Key;
    Clock m_Clock;
    Source m_Source = Source::Empty;
    bool m_MainDamaged = false; // a damaged main document that could not be moved aside
    std::string m_LoadedText;   // the document as read, kept aside if found damaged later
    std::string m_LoadedKey;    // the key it came from
};

} // namespace platform
