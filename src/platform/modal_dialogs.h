// The in-game backends of the dialogs and of the leaderboard screen: both draw a
// prepared UI panel above the HUD instead of asking the operating system for a window.
//
//   scenes::AlertScene a = scenes::BuildAlert(scene);        // makes and wires the panel
//   a.dialogs->ShowTwoButtonAlert({"Enjoy?", "Rate it", "OK", "No thanks"},
//                                 [](int pressed) { ... });  // the panel shows
//   // a click on a button hides it and runs the completion once with its index
//
//   scenes::LeaderboardScene l = scenes::BuildLeaderboard(scene, localServices);
//   localServices.ShowLeaderboard();                         // the screen lists the boards
//
// ModalDialogs shows one alert at a time. A request made while one is open waits in a
// queue (first come, first shown) and shows as soon as the one before it is answered,
// so no caller's question is silently lost; the queue is short (kMaxWaiting) so that a
// caller asking every frame is refused with a logged line instead of burying the
// player under alerts. A request is also refused while the component is inactive
// (nobody could see or answer the alert). A refused request returns false and its
// completion never runs.
//
// Both are components: they live on their panel's canvas object, so they last exactly
// as long as the scene. LeaderboardScreen's services must outlive the scene.
// Main thread only.
#pragma once

#include <array>
#include <deque>
#include <vector>

#include "engine/event.h"
#include "engine/object.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "platform/dialogs.h"
#include "platform/game_services.h"

namespace platform {

class ModalDialogs final : public engine::Component, public Dialogs {
public:
    // The panel's pieces, made by the scene's builder.
    struct Parts {
        engine::GameObject* panel = nullptr; // the dim and everything on it; hidden while idle
        engine::Text* title = nullptr;
        engine::Text* message = nullptr;
        std::array<engine::Button*, 2> buttons{};
        std::array<engine::Text*, 2> labels{}; // the buttons' captions
    };

    // Requests waiting behind the open one; more are refused.
    static constexpr int kMaxWaiting = 4;

    static constexpr const char* kQueueFull = "dialogs: too many alerts waiting, request refused";
    static constexpr const char* kInactive = "dialogs: alert panel inactive, request refused";

    ModalDialogs() = default;
    ModalDialogs(const ModalDialogs&) = delete;
    ModalDialogs& operator=(const ModalDialogs&) = delete;

    // Takes the panel and subscribes to its buttons; hides the panel. Call once.
    void Wire(const Parts& parts);

    bool ShowTwoButtonAlert(const AlertRequest& request, Completion done) override;

    // What a click on button `index` does; also for keyboard shortcuts. False, with
    // kNoPendingAlert logged, when no alert is open.
    bool Press(int index);

    bool IsOpen() const { return m_Open.has; }
    // The alert on screen; only while IsOpen().
    const AlertRequest& Current() const { return m_Open.request; }
    int Waiting() const { return static_cast<int>(m_Waiting.size()); }
    const Parts& parts() const { return m_Parts; }

private:
    struct Pending {
        AlertRequest request;
        Completion done;
        bool has = false;
    };

    void Display(Pending next);

    Parts m_Parts;
    Pending m_Open;
    std::deque<Pending> m_Waiting;
};

class LeaderboardScreen final : public engine::Component {
public:
    // One board's line.
    struct Row {
        engine::GameObject* object = nullptr;
        engine::Text* name = nullptr;
        engine::Text* best = nullptr;
        engine::Text* latest = nullptr;
    };
    struct Parts {
        engine::GameObject* panel = nullptr; // hidden until the services ask for it
        std::vector<Row> rows;               // one for each board, top to bottom
        engine::Button* close = nullptr;
    };

    // Shown for a board nobody has scored on yet.
    static constexpr const char* kNoScore = "-";
    static constexpr const char* kTooManyBoards =
        "leaderboard: more boards than rows, extra boards not shown";

    LeaderboardScreen() = default;
    LeaderboardScreen(const LeaderboardScreen&) = delete;
    LeaderboardScreen& operator=(const LeaderboardScreen&) = delete;
    ~LeaderboardScreen() override;

    // Takes the panel, subscribes to the Close button and to `services`' requests to
    // show the screen; hides the panel. Call once; `services` must outlive this.
    void Wire(const Parts& parts, LocalGameServices& services);

    // Fills the rows from `boards` (in their order) and shows the panel.
    void Show(const std::vector<LeaderboardEntry>& boards);
    void Close();

    bool IsOpen() const;
    const Parts& parts() const { return m_Parts; }

private:
    Parts m_Parts;
    LocalGameServices* m_Services = nullptr;
    engine::EventToken m_ShowToken = 0;
};

} // namespace platform
