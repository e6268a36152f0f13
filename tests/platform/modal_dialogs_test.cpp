// The in-game alert and leaderboard screen, driven as a player would: requests from the
// game, clicks through the event system, and what a pointer over them reaches. The
// screen is 960 x 540, half the reference, so a mix-up of pixels and canvas units
// misses the buttons.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "platform/game_services.h"
#include "platform/memory_save_store.h"
#include "platform/modal_dialogs.h"
#include "scene/dialog_data.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using platform::AlertRequest;
using platform::ModalDialogs;

// Outside both boxes, under the dims only.
constexpr Vector2 kCorner{50.0f, 50.0f};
// Over nothing but the dims: no HUD graphic there.
constexpr Vector2 kEmpty{900.0f, 500.0f};

struct DialogFixture : ::testing::Test {
    // Declared before the scene, which the screen's subscription must not outlive.
    platform::MemorySaveStore store;
    platform::LocalGameServices services{store, {"Rating", "Streak"}};
    engine::Scene scene;
    engine::EventSystem* events = nullptr;
    engine::Button* hudButton = nullptr; // on a HUD-like canvas at the default sortingOrder
    int hudClicks = 0;
    scenes::AlertScene alert;
    scenes::LeaderboardScene board;
    std::vector<std::string> answers; // "<title><index>" per completion, in order

    void SetUp() override {
        events = scene.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
        GameObject* hud = scene.CreateObject("HUD");
        hud->AddComponent<engine::Canvas>();
        GameObject* b = scene.CreateObject("HudButton", hud);
        auto* rt = b->AddComponent<engine::RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->sizeDelta = {300, 200}; // canvas (0, 0)-(300, 200): screen (0, 0)-(150, 100)
        b->AddComponent<engine::Image>();
        hudButton = b->AddComponent<engine::Button>();
        hudButton->onClick.Subscribe([this] { ++hudClicks; });

        alert = scenes::BuildAlert(scene);
        board = scenes::BuildLeaderboard(scene, services);
        engine::Canvas::SetScreenSize(scene, {960, 540});
        scene.Start();
    }

    ModalDialogs::Completion Record(const std::string& title) {
        return [this, title](int index) { answers.push_back(title + std::to_string(index)); };
    }
    bool Ask(const std::string& title) {
        return alert.dialogs->ShowTwoButtonAlert({title, title + " message", "Yes", "No"}, Record(title));
    }
    void Tap(Vector2 at) {
        events->PointerDown(0, at);
        scene.Frame(0.02f);
        events->PointerUp(0, at);
        scene.Frame(0.02f);
    }
    static Vector2 CentreOf(const engine::Button* b) {
        return b->gameObject().GetComponent<engine::RectTransform>()->screenRect().center();
    }
};

using ModalDialogsTest = DialogFixture;
using LeaderboardScreenTest = DialogFixture;

// ---- The alert -----------------------------------------------------------------------

TEST_F(ModalDialogsTest, RequestShowsThePanelWithTheRequestedTexts) {
    EXPECT_FALSE(alert.panel->activeInHierarchy());
    EXPECT_FALSE(alert.dim->isDrawn());

    const AlertRequest request{"Enjoying Larkspire?", "Rate it in the store.", "OK", "No thanks"};
    ASSERT_TRUE(alert.dialogs->ShowTwoButtonAlert(request, [](int) {}));

    EXPECT_TRUE(alert.dialogs->IsOpen());
    EXPECT_EQ(alert.dialogs->Current(), request);
    EXPECT_EQ(alert.title->text, "Enjoying Larkspire?");
    EXPECT_EQ(alert.message->text, "Rate it in the store.");
    EXPECT_EQ(alert.labels[0]->text, "OK");
    EXPECT_EQ(alert.labels[1]->text, "No thanks");
    const std::vector<const engine::Graphic*> drawn{alert.dim,     alert.box,       alert.title,
                                                    alert.message, alert.labels[0], alert.labels[1]};
    for (const engine::Graphic* g : drawn)
        EXPECT_TRUE(g->isDrawn()) << g->gameObject().name();
    // Drawn above the HUD, or the dim would be under the controls it should cover.
    EXPECT_GT(alert.canvas->sortingOrder,
              hudButton->gameObject().GetComponentInParent<engine::Canvas>()->sortingOrder);
}

// Both indexes, so swapped wiring of the two buttons shows.
TEST_F(ModalDialogsTest, ClickAnswersOnceWithThePressedIndexAndHides) {
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        answers.clear();
        ASSERT_TRUE(Ask("Q"));
        const Vector2 at = CentreOf(alert.buttons[index]);
        Tap(at);
        EXPECT_EQ(answers, std::vector<std::string>{"Q" + std::to_string(index)});
        EXPECT_FALSE(alert.dialogs->IsOpen());
        EXPECT_FALSE(alert.panel->activeInHierarchy());

        // A second tap on the same spot, and a press from a shortcut, find no alert.
        Tap(at);
        engine::LogCapture log;
        EXPECT_FALSE(alert.dialogs->Press(index));
        EXPECT_TRUE(log.Contains(platform::Dialogs::kNoPendingAlert));
        EXPECT_EQ(answers.size(), 1u);
    }
}

// The dims of both screens cover the whole screen, not just their boxes: a tap beside
// the box must neither reach the HUD nor answer anything, and touch aiming (which asks
// IsPointerOverGameObject) must stay off.
TEST_F(ModalDialogsTest, DimOfAlertAndLeaderboardBlocksTheHudBelow) {
    struct Case {
        const char* what;
        std::function<void()> open, close;
        GameObject* panel;
    };
    const Case cases[] = {
        {"alert", [&] { Ask("Q"); }, [&] { alert.dialogs->Press(0); }, alert.panel},
        {"leaderboard", [&] { services.ShowLeaderboard(); }, [&] { board.screen->Close(); }, board.panel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hudClicks = 0;
        answers.clear();
        c.open();
        ASSERT_TRUE(c.panel->activeInHierarchy());
        Tap(kCorner);
        EXPECT_EQ(hudClicks, 0);
        EXPECT_TRUE(answers.empty()); // the dim is not a button
        EXPECT_TRUE(c.panel->activeInHierarchy());
        EXPECT_EQ(events->RaycastTop(kCorner), c.panel);
        events->PointerMove(0, kEmpty);
        scene.Frame(0.02f);
        EXPECT_TRUE(events->IsPointerOverGameObject(0));

        c.close();
        scene.Frame(0.02f);
        EXPECT_FALSE(events->IsPointerOverGameObject(0)); // the dim went with the panel
        Tap(kCorner);
        EXPECT_EQ(hudClicks, 1);
    }
}

TEST_F(ModalDialogsTest, SecondRequestWaitsUntilTheFirstIsAnswered) {
    ASSERT_TRUE(Ask("A"));
    ASSERT_TRUE(Ask("B"));
    EXPECT_EQ(alert.title->text, "A");
    EXPECT_EQ(alert.dialogs->Waiting(), 1);

    Tap(CentreOf(alert.buttons[0]));
    EXPECT_EQ(answers, std::vector<std::string>{"A0"});
    ASSERT_TRUE(alert.panel->activeInHierarchy());
    EXPECT_EQ(alert.title->text, "B");
    EXPECT_EQ(alert.message->text, "B message");

    Tap(CentreOf(alert.buttons[1]));
    EXPECT_EQ(answers, (std::vector<std::string>{"A0", "B1"}));
    EXPECT_FALSE(alert.panel->activeInHierarchy());
}

// A completion that asks again must queue behind what already waits, not jump it.
TEST_F(ModalDialogsTest, RequestFromACompletionQueuesBehindTheWaiting) {
    alert.dialogs->ShowTwoButtonAlert({"A", "", "Yes", "No"}, [this](int) {
        answers.push_back("A");
        Ask("C");
    });
    Ask("B");
    alert.dialogs->Press(0);
    EXPECT_EQ(alert.title->text, "B");
    alert.dialogs->Press(0);
    EXPECT_EQ(alert.title->text, "C");
    alert.dialogs->Press(1);
    EXPECT_EQ(answers, (std::vector<std::string>{"A", "B0", "C1"}));
    EXPECT_FALSE(alert.dialogs->IsOpen());
}

TEST_F(ModalDialogsTest, RefusesWhenTheQueueIsFullOrThePanelInactive) {
    ASSERT_TRUE(Ask("open"));
    for (int i = 0; i < ModalDialogs::kMaxWaiting; ++i)
        ASSERT_TRUE(Ask("w" + std::to_string(i)));
    {
        engine::LogCapture log;
        EXPECT_FALSE(Ask("refused"));
        EXPECT_TRUE(log.Contains(ModalDialogs::kQueueFull));
    }
    while (alert.dialogs->IsOpen())
        alert.dialogs->Press(0);
    EXPECT_EQ(answers.size(), 1u + ModalDialogs::kMaxWaiting);
    for (const std::string& a : answers)
        EXPECT_NE(a, "refused0"); // its completion never runs

    // Nobody could see or answer an alert on an inactive canvas.
    alert.canvasObject->SetActive(false);
    engine::LogCapture log;
    EXPECT_FALSE(Ask("hidden"));
    EXPECT_TRUE(log.Contains(ModalDialogs::kInactive));
    alert.canvasObject->SetActive(true);
    EXPECT_FALSE(alert.panel->activeInHierarchy());
    EXPECT_FALSE(alert.dialogs->IsOpen());
}

// ---- The leaderboard screen ------------------------------------------------------------

// Best and latest differ, so a swap of the two shows; a second show after a new report
// catches a screen that filled its rows only once.
TEST_F(LeaderboardScreenTest, ListsEachBoardAfterShowLeaderboard) {
    services.Initialize();
    services.ReportScore("Rating", 700);
    services.ReportScore("Rating", 650);
    EXPECT_FALSE(board.panel->activeInHierarchy());

    services.ShowLeaderboard();
    ASSERT_TRUE(board.screen->IsOpen());
    ASSERT_EQ(board.rows.size(), 2u);
    auto texts = [](const platform::LeaderboardScreen::Row& r) {
        return std::vector<std::string>{r.name->text, r.best->text, r.latest->text};
    };
    EXPECT_EQ(texts(board.rows[0]), (std::vector<std::string>{"Rating", "700", "650"}));
    EXPECT_EQ(texts(board.rows[1]), (std::vector<std::string>{"Streak", "-", "-"}));
    EXPECT_TRUE(board.rows[1].latest->isDrawn());
    EXPECT_EQ(board.title->text, "Leaderboard");
    // Below an alert raised over it, above the HUD.
    EXPECT_LT(board.canvas->sortingOrder, alert.canvas->sortingOrder);
    EXPECT_GT(board.canvas->sortingOrder, 0);

    Tap(CentreOf(board.close));
    EXPECT_FALSE(board.screen->IsOpen());

    services.ReportScore("Rating", 720);
    services.ShowLeaderboard();
    EXPECT_EQ(texts(board.rows[0]), (std::vector<std::string>{"Rating", "720", "720"}));
}

// The services outlive the scene; a later request must not reach the dead screen.
TEST(LeaderboardScreenLifetime, LeavesTheServicesWhenTheSceneGoes) {
    platform::MemorySaveStore store;
    platform::LocalGameServices services(store, {"Rating"});
    {
        engine::Scene scene;
        scenes::BuildLeaderboard(scene, services);
        scene.Start();
        EXPECT_EQ(services.EventShowLeaderboard.ListenerCount(), 1);
    }
    EXPECT_EQ(services.EventShowLeaderboard.ListenerCount(), 0);
    services.ShowLeaderboard(); // would run the destroyed screen's Show
}

} // namespace
