// Two-button alerts: the headless backend (see dialogs.h).
#include "platform/dialogs.h"

#include <utility>

#include "engine/log.h"

namespace platform {

bool HeadlessDialogs::ShowTwoButtonAlert(const AlertRequest& request, Completion done) {
    m_Requests.push_back(request);
    if (m_Refusing) return false;
    m_Open.push_back(std::move(done));
    return true;
}

bool HeadlessDialogs::Answer(int index) {
    if (m_Open.empty()) {
        engine::Debug::LogError(kNoPendingAlert);
        return false;
    }
    // Taken off the list before it runs, so a completion that opens a new alert does
    // not answer itself.
    Completion done = std::move(m_Open.back());
    m_Open.pop_back();
    if (done) done(index);
    return true;
}

} // namespace platform
