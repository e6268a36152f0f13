// The game-services client: sign-in, leaderboard reports and the leaderboard screen.
//
//   platform::LocalGameServices services(store, {"Rating"});   // boards the game may use
//   services.EventLoginSucceeded.Subscribe([] { ... });
//   services.Initialize();                                     // signs the local player in
//   services.ReportScore("Rating", 700);                       // kept beside the saves
//   services.ShowLeaderboard();                                // the in-game screen listens
//
// Backends: LocalGameServices (the desktop game: the boards live in the save store under
// the key "LocalLeaderboard") and HeadlessGameServices (tests: records every call, its
// sign-in can be made to wait or fail).
//
// A report is accepted only once the client is signed in and only for a leaderboard named
// in its configuration; anything else is refused with a logged line and done(false), never
// queued or sent to a board nobody set up. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/event.h"
#include "platform/save_store.h"

namespace platform {

class GameServices {
public:
    // Called once with whether the board accepted the score.
    using ReportDone = std::function<void(bool accepted)>;

    virtual ~GameServices() = default;

    // Signed in and ready for reports.
    virtual bool IsInitialized() const = 0;
    // Starts the sign-in; its outcome comes through the events below, possibly before
    // this returns. Does nothing while signed in or while a sign-in is under way.
    virtual void Initialize() = 0;
    // Hands a score to a named leaderboard; `done` may be empty.
    virtual void ReportScore(std::string_view leaderboard, std::int64_t score, ReportDone done = {}) = 0;
    // Shows the leaderboard screen (every configured board).
    virtual void ShowLeaderboard() = 0;

    engine::Event<> EventLoginSucceeded;
    engine::Event<std::string> EventLoginFailed; // the reason, for the log

    // Fixed log texts.
    static constexpr const char* kNotSignedIn = "game services: not signed in, score refused";
    static constexpr const char* kUnknownBoard = "game services: leaderboard not configured, score refused";
};

// The local player's standing on one board.
struct LeaderboardEntry {
    std::string name;
    bool hasScore = false;
    std::int64_t best = 0;   // the highest score reported (what the board ranks)
    std::int64_t latest = 0; // the score reported last
    std::int32_t reports = 0;
    bool operator==(const LeaderboardEntry&) const = default;
};

// The desktop client: one local player, always signed in once initialised, whose boards
// are kept in the save store so they survive a restart.
class LocalGameServices final : public GameServices {
public:
    static constexpr const char* kSaveKey = "LocalLeaderboard";

    // `store` must outlive the client. Boards are read from the store at once; a stored
    // board that is not in `leaderboards` is kept in the store but not shown.
    LocalGameServices(SaveStore& store, std::vector<std::string> leaderboards);

    bool IsInitialized() const override { return m_Initialized; }
    void Initialize() override;
    void ReportScore(std::string_view leaderboard, std::int64_t score, ReportDone done = {}) override;
    // Raises EventShowLeaderboard with the configured boards, in configuration order.
    void ShowLeaderboard() override;

    std::optional<LeaderboardEntry> Find(std::string_view leaderboard) const;
    const std::vector<LeaderboardEntry>& Boards() const { return m_Boards; }

    // The in-game leaderboard screen subscribes here.
    engine::Event<const std::vector<LeaderboardEntry>&> EventShowLeaderboard;

    static constexpr const char* kDamagedBoard =
        "game services: stored leaderboard unreadable, starting it empty";

private:
    LeaderboardEntry* Board(std::string_view leaderboard);
    void Read();
    void Write();

    SaveStore& m_Store;
    std::vector<LeaderboardEntry> m_Boards;
    bool m_Initialized = false;
};

// The test client: records what the game asked for.
class HeadlessGameServices final : public GameServices {
public:
    enum class SignIn { AtOnce, Waits, Fails };
    struct Report {
        std::string leaderboard;
        std::int64_t score;
        bool accepted;
        bool operator==(const Report&) const = default;
    };

    explicit HeadlessGameServices(std::vector<std::string> leaderboards, SignIn signIn = SignIn::AtOnce)
        : m_Leaderboards(std::move(leaderboards)), m_SignIn(signIn) {}

    bool IsInitialized() const override { return m_Initialized; }
    void Initialize() override;
    void ReportScore(std::string_view leaderboard, std::int64_t score, ReportDone done = {}) override;
    void ShowLeaderboard() override { ++m_ShowCount; }

    // Ends a sign-in that waits (SignIn::Waits).
    void CompleteSignIn(bool succeeded);

    const std::vector<Report>& Reports() const { return m_Reports; }
    int InitializeCalls() const { return m_InitializeCalls; }
    int ShowCount() const { return m_ShowCount; }

private:
    std::vector<std::string> m_Leaderboards;
    SignIn m_SignIn;
    std::vector<Report> m_Reports;
    bool m_Initialized = false;
    bool m_Pending = false;
    int m_InitializeCalls = 0;
    int m_ShowCount = 0;
};

} // namespace platform
