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

bool MemorySaveStore::Write(std::string_view key, SaveValue value) {
    // Held as a file would give it back, so tests see what a restart would load.
    return DocumentSaveStore::Write(key, RoundTripThroughEncoding(value));
}

bool MemorySaveStore::WriteDocument() {
    if (m_Failing || ReadOnly()) {
        if (!ReadOnly()) m_WriteFailure = "No space left on device"; // what a full disk says
        engine::Debug::LogError("save store: could not save (the memory store is set to fail)");
        return false;
    }
    m_WriteFailure.clear();
    ++m_Writes;
    return true;
}

} // namespace platform
