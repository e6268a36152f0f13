// The headless save store.
#include "platform/memory_save_store.h"

#include "engine/log.h"

namespace platform {

MemorySaveStore::MemorySaveStore(std::string_view document) {
    DecodedSave decoded = DecodeSaveDocument(document);
    if (!decoded.ok) {
        engine::Debug::LogWarning("save store: the saved values are damaged (" + decoded.reason +
                                  "); starting with no saved values");
        return;
    }
    m_Values = std::move(decoded.values);
}

const SaveValue* MemorySaveStore::Find(std::string_view key) const {
    auto it = m_Values.find(key);
    return it == m_Values.end() ? nullptr : &it->second;
}

bool MemorySaveStore::Write(std::string_view key, SaveValue value) {
    SaveValue stored = RoundTripThroughEncoding(value);
    auto it = m_Values.find(key);
    if (it != m_Values.end()) {
        if (it->second == stored && !m_Pending) return true;
        it->second = std::move(stored);
    } else {
        m_Values.emplace(std::string(key), std::move(stored));
    }
    m_Pending = true;
    return Flush();
}

bool MemorySaveStore::Flush() {
    if (!m_Pending) return true;
    if (m_Failing) {
        engine::Debug::LogError("save store: could not save (the memory store is set to fail)");
        return false;
    }
    m_Pending = false;
    ++m_Writes;
    return true;
}

} // namespace platform
