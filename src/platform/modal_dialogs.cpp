// The in-game alert and leaderboard screen; see modal_dialogs.h.
#include "platform/modal_dialogs.h"

#include <cassert>
#include <string>
#include <utility>

#include "engine/log.h"

namespace platform {

// ---- ModalDialogs ------------------------------------------------------------------------

void ModalDialogs::Wire(const Parts& parts) {
    // A second Wire would subscribe both buttons again, and one click would then call Press twice,
    // answering the next waiting alert unseen.
    assert(!m_Parts.panel && "ModalDialogs: Wire is called once, by the builder");
    assert(parts.panel && parts.title && parts.message && parts.buttons[0] && parts.buttons[1] &&
           parts.labels[0] && parts.labels[1] && "ModalDialogs: fill every part of the panel before Wire");
    m_Parts = parts;
    // The index is captured by value, so button 0 reports 0 and button 1 reports 1 long after the
    // loop has ended.
    for (int i = 0; i < 2; ++i)
        m_Parts.buttons[i]->onClick.Subscribe([this, i] { Press(i); });
    m_Parts.panel->SetActive(false);
}

// True means the alert is on screen or queued and `done` waits for a press; false means the
// request was dropped and `done` is not called.
bool ModalDialogs::ShowTwoButtonAlert(const AlertRequest& request, Completion done) {
    assert(m_Parts.panel && "ModalDialogs: build it with scenes::BuildAlert (it wires the panel)");
    if (!isActiveAndEnabled()) {
        engine::Debug::LogError(kInactive);
        return false;
    }
    Pending next{request, std::move(done), true};
    if (!m_Open.has) {
        Display(std::move(next));
        return true;
    }
    if (Waiting() >= kMaxWaiting) {
        engine::Debug::LogError(kQueueFull);
        return false;
    }
    m_Waiting.push_back(std::move(next));
    return true;
}

bool ModalDialogs::Press(int index) {
    assert((index == 0 || index == 1) && "ModalDialogs: an alert has buttons 0 and 1 only");
    if (!m_Open.has) {
        engine::Debug::LogError(kNoPendingAlert);
        return false;
    }
    // The answered alert is off the books before its completion runs: a completion that
    // asks again then queues behind the alerts already waiting instead of jumping them,
    // and a second press can never reach the same completion.
    Completion done = std::move(m_Open.done);
    // Clearing the slot lets a completion that asks again with nothing waiting be displayed at
    // once instead of queued.
    m_Open = {};
    if (!m_Waiting.empty()) {
        Pending next = std::move(m_Waiting.front());
        m_Waiting.pop_front();
        Display(std::move(next));
    } else {
        // Hidden before the completion runs: hiding it afterwards would also hide a new alert
        // opened by that completion.
        m_Parts.panel->SetActive(false);
    }
    // With A open and B waiting, pressing button 1 on A displays B first, then calls A's
    // completion with 1; if that asks for C, C queues behind B.
    if (done) done(index);
    return true;
}

// Overwrites the open slot without calling its completion, so callers make sure no unanswered
// alert is there.
void ModalDialogs::Display(Pending next) {
    m_Open = std::move(next);
    m_Parts.title->text = m_Open.request.title;
    m_Parts.message->text = m_Open.request.message;
    m_Parts.labels[0]->text = m_Open.request.firstButton;
    m_Parts.labels[1]->text = m_Open.request.secondButton;
    m_Parts.panel->SetActive(true);
}

// ---- LeaderboardScreen -------------------------------------------------------------------

LeaderboardScreen::~LeaderboardScreen() {
    // The services outlive the scene; a request after it is gone must reach nobody.
    if (m_Services) m_Services->EventShowLeaderboard.Unsubscribe(m_ShowToken);
}

void LeaderboardScreen::Wire(const Parts& parts, LocalGameServices& services) {
    assert(!m_Parts.panel && "LeaderboardScreen: Wire is called once, by the builder");
    assert(parts.panel && parts.close &&
           "LeaderboardScreen: fill the panel and its Close button before Wire");
    // The attribute is for builds with NDEBUG, where the assert vanishes and `r` would be unused.
    for ([[maybe_unused]] const Row& r : parts.rows)
        assert(r.object && r.name && r.best && r.latest && "LeaderboardScreen: fill every text of each row");
    m_Parts = parts;
    m_Services = &services;
    // The token is kept because the destructor needs it to unsubscribe.
    m_ShowToken = services.EventShowLeaderboard.Subscribe(this, &LeaderboardScreen::Show);
    m_Parts.close->onClick.Subscribe(this, &LeaderboardScreen::Close);
    m_Parts.panel->SetActive(false);
}

void LeaderboardScreen::Show(const std::vector<LeaderboardEntry>& boards) {
    // Boards beyond the last row are left out: with 3 rows and 4 boards, the fourth is not shown.
    if (boards.size() > m_Parts.rows.size()) engine::Debug::LogWarning(kTooManyBoards);
    // A reported score of 0 prints as "0"; kNoScore appears only where nothing was ever reported.
    auto score = [](const LeaderboardEntry& e, std::int64_t value) {
        return e.hasScore ? std::to_string(value) : std::string(kNoScore);
    };
    // Walks the rows, not the boards, so that rows without a board are switched off.
    for (size_t i = 0; i < m_Parts.rows.size(); ++i) {
        const Row& row = m_Parts.rows[i];
        const bool used = i < boards.size();
        row.object->SetActive(used);
        if (!used) continue;
        row.name->text = boards[i].name;
        row.best->text = score(boards[i], boards[i].best);
        row.latest->text = score(boards[i], boards[i].latest);
    }
    m_Parts.panel->SetActive(true);
}

// The subscription stays, so the next request fills the rows afresh and reopens the panel.
void LeaderboardScreen::Close() {
    m_Parts.panel->SetActive(false);
}

// False before Wire too, when there is no panel yet.
bool LeaderboardScreen::IsOpen() const {
    return m_Parts.panel && m_Parts.panel->activeInHierarchy();
}

} // namespace platform
