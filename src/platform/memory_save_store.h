// The headless save store: the same semantics as the desktop store, kept in memory.
//
//   platform::MemorySaveStore store;                 // empty, like a first run
//   platform::MemorySaveStore old(documentText);     // as if read from a save file
//   store.SetFailing(true);                          // saves fail, as on a full disk
//
// Every saved value makes a trip through the file encoding, so what Load returns is what
// a restart of the desktop game would return (a NaN comes back as the text "NaN", which
// Load<float> still reads as NaN).
#pragma once

#include <string>
#include <string_view>

#include "platform/save_store.h"

namespace platform {

class MemorySaveStore final : public DocumentSaveStore {
public:
    MemorySaveStore() = default;
    // Starts from a text in the file format; a damaged text logs why and starts empty.
    explicit MemorySaveStore(std::string_view document);

    // Flush is false while failing and a save is pending.

    // While failing, Save keeps the value for the session but returns false and logs,
    // as the desktop store does when the disk refuses; Flush retries.
    void SetFailing(bool failing) { m_Failing = failing; }
    // Saving off for the session, as the desktop store when another game holds the folder
    // (OtherGame) or the system refuses it (System, with the system's words as `reason`).
    void SetReadOnly(OffCause cause, std::string reason = {}) {
        m_OffCause = cause;
        m_OffReason = std::move(reason);
    }
    // The values in the file format, as the desktop store would write them.
    std::string Document() const { return EncodeSaveDocument(m_Values); }
    // Successful writes so far (saves of an unchanged value write nothing).
    int WriteCount() const { return m_Writes; }

protected:
    bool Write(std::string_view key, SaveValue value) override;
    bool WriteDocument() override;

private:
    bool m_Failing = false;
    int m_Writes = 0;
};

} // namespace platform
