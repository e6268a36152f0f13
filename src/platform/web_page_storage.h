// The page's own storage (browser build only): localStorage as the save store's
// key-value storage, and the request that the browser keep it.
//
//   platform::RequestPersistentStorage();      // once at start: asks, never insists
//   platform::LocalStorage storage;
//   platform::WebSaveStore store(storage);
//
// localStorage is synchronous, so a Set that returns true is stored when it returns.
// A page whose storage is disabled (some private modes) reads nothing and refuses
// every write; the game then runs with its defaults and says so in the log.
#pragma once

#include "platform/web_save_store.h"

namespace platform {

class LocalStorage final : public KeyValueStorage {
public:
    std::optional<std::string> Get(std::string_view key) const override;
    bool Set(std::string_view key, std::string_view value) override;
    void Remove(std::string_view key) override;
};

// navigator.storage.persist() where the browser offers it, so the saves are not the
// first thing dropped when the device runs short of space. The answer is logged to the
// page's console only.
void RequestPersistentStorage();

} // namespace platform
