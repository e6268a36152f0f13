// The game-services clients (see game_services.h).
//
// Stored form of the local boards, under "LocalLeaderboard": a record from board name to
// {"Best": integer, "Latest": integer, "Reports": integer}; a board with no score yet is
// not stored. Integers are 64-bit in the save file, so scores keep every digit.
#include "platform/game_services.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <utility>

#include "engine/log.h"

namespace platform {

namespace {

bool Configured(const std::vector<std::string>& boards, std::string_view name) {
    return std::find(boards.begin(), boards.end(), name) != boards.end();
}

} // namespace

// ---- LocalGameServices ------------------------------------------------------------------

LocalGameServices::LocalGameServices(SaveStore& store, std::vector<std::string> leaderboards)
    : m_Store(store) {
    for (std::string& name : leaderboards) {
        assert(!name.empty() && "a leaderboard needs a name: the game reports to it by that name");
        assert(!Board(name) && "each leaderboard is configured once: remove the duplicate name");
        m_Boards.push_back({std::move(name)});
    }
    Read();
}

void LocalGameServices::Initialize() {
    if (m_Initialized) return;
    // The local player needs no account: signing in cannot fail.
    m_Initialized = true;
    EventLoginSucceeded.Invoke();
}

void LocalGameServices::ReportScore(std::string_view leaderboard, std::int64_t score, ReportDone done) {
    LeaderboardEntry* board = Board(leaderboard);
    const char* refusal = !m_Initialized ? kNotSignedIn : !board ? kUnknownBoard : nullptr;
    if (refusal) {
        engine::Debug::LogWarning(refusal);
        if (done) done(false);
        return;
    }
    board->best = board->hasScore ? std::max(board->best, score) : score;
    board->latest = score;
    board->hasScore = true;
    // A stored count at its limit (a damaged or edited save) stays there rather than overflow.
    if (board->reports < std::numeric_limits<decltype(board->reports)>::max()) ++board->reports;
    // A failed save keeps the value for the session and is retried by the store's next
    // save; the board has taken the score either way.
    Write();
    if (done) done(true);
}

void LocalGameServices::ShowLeaderboard() {
    EventShowLeaderboard.Invoke(m_Boards);
}

std::optional<LeaderboardEntry> LocalGameServices::Find(std::string_view leaderboard) const {
    for (const LeaderboardEntry& b : m_Boards)
        if (b.name == leaderboard) return b;
    return std::nullopt;
}

LeaderboardEntry* LocalGameServices::Board(std::string_view leaderboard) {
    for (LeaderboardEntry& b : m_Boards)
        if (b.name == leaderboard) return &b;
    return nullptr;
}

void LocalGameServices::Read() {
    const SaveValue* stored = m_Store.Find(kSaveKey);
    if (!stored) return;
    const SaveValue::Record* boards = stored->AsRecord();
    if (!boards) {
        engine::Debug::LogError(kDamagedBoard);
        return;
    }
    for (LeaderboardEntry& board : m_Boards) {
        const SaveValue* v = nullptr;
        if (auto it = boards->find(board.name); it != boards->end()) v = &it->second;
        if (!v) continue;
        const auto best = v->Field("Best") ? v->Field("Best")->AsInt() : nullptr;
        const auto latest = v->Field("Latest") ? v->Field("Latest")->AsInt() : nullptr;
        const auto reports = v->Get<std::int32_t>("Reports");
        if (!best || !latest || !reports || *reports < 1) {
            engine::Debug::LogError(kDamagedBoard);
            continue;
        }
        board.hasScore = true;
        board.best = *best;
        board.latest = *latest;
        board.reports = *reports;
    }
}

void LocalGameServices::Write() {
    // Start from what is stored, so boards another version of the game configured stay.
    const SaveValue* stored = m_Store.Find(kSaveKey);
    SaveValue all = stored && stored->AsRecord() ? *stored : SaveValue::MakeRecord();
    for (const LeaderboardEntry& board : m_Boards) {
        if (!board.hasScore) continue;
        SaveValue v = SaveValue::MakeRecord();
        // Set() would refuse 64-bit integers (the typed saves keep to 32 bits).
        (*v.AsRecord())["Best"] = SaveValue::Int(board.best);
        (*v.AsRecord())["Latest"] = SaveValue::Int(board.latest);
        v.Set("Reports", board.reports);
        all.Set(board.name, v);
    }
    m_Store.Put(kSaveKey, all);
}

// ---- HeadlessGameServices ---------------------------------------------------------------

void HeadlessGameServices::Initialize() {
    ++m_InitializeCalls;
    if (m_Initialized || m_Pending) return;
    switch (m_SignIn) {
    case SignIn::AtOnce:
        m_Initialized = true;
        EventLoginSucceeded.Invoke();
        break;
    case SignIn::Waits:
        m_Pending = true;
        break;
    case SignIn::Fails:
        EventLoginFailed.Invoke("sign-in refused");
        break;
    }
}

void HeadlessGameServices::CompleteSignIn(bool succeeded) {
    assert(m_Pending &&
           "CompleteSignIn ends a sign-in that waits: call Initialize() first with SignIn::Waits");
    m_Pending = false;
    m_Initialized = succeeded;
    if (succeeded)
        EventLoginSucceeded.Invoke();
    else
        EventLoginFailed.Invoke("sign-in refused");
}

void HeadlessGameServices::ReportScore(std::string_view leaderboard, std::int64_t score, ReportDone done) {
    const char* refusal = !m_Initialized                             ? kNotSignedIn
                          : !Configured(m_Leaderboards, leaderboard) ? kUnknownBoard
                                                                     : nullptr;
    if (refusal) engine::Debug::LogWarning(refusal);
    m_Reports.push_back({std::string(leaderboard), score, refusal == nullptr});
    if (done) done(refusal == nullptr);
}

} // namespace platform
