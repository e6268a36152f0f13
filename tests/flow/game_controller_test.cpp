// The game controller: its fixed tables and stored keys on a bare controller, and the
// flow (first frame, modes, start, restart, return home, one whole game) in the whole
// game scene under a frame pump with a fixed delta. The platform is headless: dialogs
// and opened addresses are recorded.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "engine/scene.h"
#include "flow/game_controller.h"
#include "platform/dialogs.h"
#include "platform/game_services.h"
#include "platform/memory_save_store.h"
#include "platform/os_services.h"
#include "scene/flow_data.h"
#include "scene/hud_data.h"
#include "scene/view_data.h"
#include "scene/widget_data.h"
#include "support/temp_folder.h"

namespace {

using Veltrane::Snooker::BallSpawner;
using Veltrane::Snooker::GameController;
using Veltrane::Snooker::GameMode;
using Veltrane::Snooker::ObjectLockMode;
using SpawnMode = BallSpawner::SpawnMode;
using Condition = BallSpawner::SpawnConditionEnum;
using Length = GameController::MaximumBallNumber;

constexpr float kDt = 0.02f;

// A store that counts every write handed to it, unchanged values included, so a save of
// an equal best shows up.
class CountingStore final : public platform::SaveStore {
public:
    const platform::SaveValue* Find(std::string_view key) const override { return m_Inner.Find(key); }
    bool Flush() override { return m_Inner.Flush(); }
    int writes = 0;

protected:
    bool Write(std::string_view key, platform::SaveValue value) override {
        ++writes;
        return m_Inner.Put(key, std::move(value));
    }

private:
    platform::MemorySaveStore m_Inner;
};

// ---- Tables ----------------------------------------------------------------------------

TEST(GameControllerTables, SelectorIndexesMapAsTheHomeScreenListsThem) {
    const SpawnMode modes[] = {SpawnMode::Black, SpawnMode::Pink,   SpawnMode::Blue,  SpawnMode::Brown,
                               SpawnMode::Green, SpawnMode::Yellow, SpawnMode::Color, SpawnMode::Red};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(GameController::SpawnModeOf(i), modes[i]) << i;
    for (int i : {-1, 8, 1000})
        EXPECT_EQ(GameController::SpawnModeOf(i), SpawnMode::Black) << i;

    // The ball-type selector lists "Straight" before "Default": 0 and 1 are crossed
    // against the enumeration's values.
    const Condition conditions[] = {Condition::StraightBall, Condition::Default,    Condition::MediumAngle,
                                    Condition::WideAngle,    Condition::ShortRange, Condition::LongRange};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(GameController::SpawnConditionOf(i), conditions[i]) << i;
        EXPECT_EQ(GameController::BallTypeIndexOf(conditions[i]), i) << i;
    }
    for (int i : {-1, 6, 99})
        EXPECT_EQ(GameController::SpawnConditionOf(i), Condition::Default) << i;
}

// What a player reads on each home selector's choice is what the controller then plays:
// the selectors' labels and the controller's mapping, taken index by index.
TEST(GameControllerTables, EachChoiceShownPlaysWhatItSays) {
    const auto ballType = scenes::BallTypeSelector().labels;
    const std::pair<const char*, Condition> conditions[] = {
        {"Straight", Condition::StraightBall},    {"Default", Condition::Default},
        {"Medium angle", Condition::MediumAngle}, {"Wide angle", Condition::WideAngle},
        {"Short range", Condition::ShortRange},   {"Long range", Condition::LongRange}};
    ASSERT_EQ(ballType.size(), std::size(conditions));
    for (std::size_t i = 0; i < ballType.size(); ++i) {
        EXPECT_EQ(ballType[i], conditions[i].first) << i;
        EXPECT_EQ(GameController::SpawnConditionOf(static_cast<int>(i)), conditions[i].second) << ballType[i];
    }
    const auto position = scenes::BallPositionSelector().labels;
    const std::pair<const char*, SpawnMode> modes[] = {
        {"Black", SpawnMode::Black},      {"Pink", SpawnMode::Pink},   {"Blue", SpawnMode::Blue},
        {"Brown", SpawnMode::Brown},      {"Green", SpawnMode::Green}, {"Yellow", SpawnMode::Yellow},
        {"Any colour", SpawnMode::Color}, {"Red", SpawnMode::Red}};
    ASSERT_EQ(position.size(), std::size(modes));
    for (std::size_t i = 0; i < position.size(); ++i) {
        EXPECT_EQ(position[i], modes[i].first) << i;
        EXPECT_EQ(GameController::SpawnModeOf(static_cast<int>(i)), modes[i].second) << position[i];
    }
    // The length and the mode: the controller takes the index as the value.
    engine::Scene scene;
    auto* gc = scene.CreateObject("GC")->AddComponent<GameController>();
    const auto lengths = scenes::MaxBallSelector().labels;
    ASSERT_EQ(lengths.size(), 4u);
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        gc->CurrentMaximumBallNumber = static_cast<Length>(i);
        EXPECT_EQ(std::to_string(gc->MaximumBall()), lengths[i]) << i;
    }
    const std::pair<const char*, GameMode> gameModes[] = {
        {"Normal", GameMode::Normal}, {"Cheat", GameMode::Cheat}, {"Rating", GameMode::Rating}};
    const auto mode = scenes::ModeSelector().labels;
    ASSERT_EQ(mode.size(), std::size(gameModes));
    for (std::size_t i = 0; i < mode.size(); ++i) {
        EXPECT_EQ(mode[i], gameModes[i].first) << i;
        EXPECT_EQ(static_cast<int>(gameModes[i].second), static_cast<int>(i)) << mode[i];
    }
}

TEST(GameControllerTables, LengthsAndTheirFallback) {
    engine::Scene scene;
    auto* gc = scene.CreateObject("GC")->AddComponent<GameController>();
    const std::pair<Length, int> cases[] = {{Length::Twenty, 20},         {Length::Thrity, 30},
                                            {Length::Fifty, 50},          {Length::Hundred, 100},
                                            {static_cast<Length>(4), 20}, {static_cast<Length>(-1), 20}};
    for (auto [n, balls] : cases) {
        gc->CurrentMaximumBallNumber = n;
        EXPECT_EQ(gc->MaximumBall(), balls) << static_cast<int>(n);
    }
    // Index 0..3 set the length; anything else keeps it.
    gc->CurrentMaximumBallNumber = Length::Fifty;
    platform::MemorySaveStore store;
    BallSpawner* spawner = scene.CreateObject("S")->AddComponent<BallSpawner>();
    gc->BallSpawner = spawner;
    gc->Store = &store;
    gc->SetMaximumBallNumber(7);
    EXPECT_EQ(gc->CurrentMaximumBallNumber, Length::Fifty);
    gc->SetMaximumBallNumber(1);
    EXPECT_EQ(gc->CurrentMaximumBallNumber, Length::Thrity);
}

// ---- Stored best, on a bare controller ---------------------------------------------------

class GameControllerStore : public ::testing::Test {
protected:
    void SetUp() override {
        spawner = scene.CreateObject("Spawner")->AddComponent<BallSpawner>();
        gc = scene.CreateObject("GC")->AddComponent<GameController>();
        label = scene.CreateObject("Label")->AddComponent<engine::Text>();
        gc->BallSpawner = spawner;
        gc->Store = &store;
        gc->GoodPercentage = label;
        gc->Dialogs = &dialogs;
        gc->Os = &os;
        gc->StoreAddress = scenes::FlowData::kStoreAddress;
        gc->FacebookAddress = scenes::FlowData::kFacebookAddress;
        gc->WebsiteAddress = scenes::FlowData::kWebsiteAddress;
    }
    engine::Scene scene;
    platform::MemorySaveStore store;
    platform::HeadlessDialogs dialogs;
    platform::HeadlessOsServices os;
    BallSpawner* spawner = nullptr;
    GameController* gc = nullptr;
    engine::Text* label = nullptr;
};

TEST_F(GameControllerStore, AllOneHundredNinetyTwoKeysAreTheThreeNamesJoined) {
    const char* modes[] = {"Black", "Pink", "Blue", "Brown", "Green", "Yellow", "Color", "Red"};
    const char* conditions[] = {"Default",   "StraightBall", "MediumAngle",
                                "WideAngle", "ShortRange",   "LongRange"};
    const char* lengths[] = {"Twenty", "Thrity", "Fifty", "Hundred"};
    std::set<std::string> keys;
    for (int m = 0; m < 8; ++m)
        for (int c = 0; c < 6; ++c)
            for (int n = 0; n < 4; ++n) {
                spawner->CurrentSpawnMode = static_cast<SpawnMode>(m);
                spawner->CurrentSpawnConditionState = static_cast<Condition>(c);
                gc->CurrentMaximumBallNumber = static_cast<Length>(n);
                const std::string key = gc->GoodSaveKey();
                EXPECT_EQ(key, std::string(modes[m]) + conditions[c] + lengths[n]);
                keys.insert(key);
            }
    EXPECT_EQ(keys.size(), 192u);
    for (const char* k : {"BlackStraightBallTwenty", "RedMediumAngleThrity", "RedDefaultTwenty",
                          "ColorLongRangeHundred", "YellowShortRangeFifty"})
        EXPECT_EQ(keys.count(k), 1u) << k;
    // The misspelling is part of the stored format: a corrected "Thirty" would lose every
    // player's 30-ball bests.
    for (const std::string& k : keys)
        EXPECT_EQ(k.find("Thirty"), std::string::npos) << k;
    // The mode is not in the key: all modes share one best.
    spawner->CurrentSpawnMode = SpawnMode::Red;
    spawner->CurrentSpawnConditionState = Condition::Default;
    gc->CurrentMaximumBallNumber = Length::Twenty;
    gc->CurrentGameMode = GameMode::Cheat;
    EXPECT_EQ(gc->GoodSaveKey(), "RedDefaultTwenty");
}

TEST_F(GameControllerStore, SaveKeepsOnlyAStrictlyBetterShare) {
    engine::LogCapture log;
    CountingStore store;
    gc->Store = &store;
    const std::string key = gc->GoodSaveKey();
    gc->SaveGoodPercentage(0.0f); // equal to "nothing stored" (0): not written
    EXPECT_FALSE(store.KeyExists(key));
    gc->SaveGoodPercentage(45.5f);
    EXPECT_EQ(store.Load<float>(key), 45.5f);
    const int writes = store.writes;
    gc->SaveGoodPercentage(45.5f); // equal: a >= test would write again
    gc->SaveGoodPercentage(30.0f); // lower
    EXPECT_EQ(store.writes, writes);
    EXPECT_EQ(store.Load<float>(key), 45.5f);
    gc->SaveGoodPercentage(45.75f);
    EXPECT_EQ(store.Load<float>(key), 45.75f);
    EXPECT_EQ(log.Count(GameController::kGoodValue), 5);
    // Only that setting's key changed.
    gc->CurrentMaximumBallNumber = Length::Fifty;
    EXPECT_FALSE(gc->HasSaveKey());
    // The label is refreshed by the next load, not by the save.
    EXPECT_EQ(label->text, "");
}

TEST_F(GameControllerStore, LabelShowsTwoDecimalsHalvesToEven) {
    const std::pair<float, const char*> cases[] = {
        {0.125f, "0.12%"},                    // 12.5 hundredths go to the even 12, not 13
        {12.5f, "12.5%"},  {0.375f, "0.38%"}, // 37.5 -> 38: even upwards too, so not a truncation
        {0.625f, "0.62%"},                    // 62.5 -> 62: not half up
        {100.0f, "100%"},  {33.333f, "33.33%"},
    };
    for (auto [stored, shown] : cases) {
        store.Save(gc->GoodSaveKey(), stored);
        gc->LoadGoodPercentage();
        EXPECT_EQ(label->text, shown) << stored;
        EXPECT_EQ(gc->CurrentGoodPercentage, stored); // the value itself is not rounded
    }
    gc->CurrentMaximumBallNumber = Length::Hundred; // nothing stored for this one
    gc->LoadGoodPercentage();
    EXPECT_EQ(label->text, "0%");
    EXPECT_EQ(gc->CurrentGoodPercentage, 0.0f);
}

TEST_F(GameControllerStore, ResetStoresZeroAndLeavesTheCurrentValue) {
    engine::LogCapture log;
    store.Save(gc->GoodSaveKey(), 80.0f);
    gc->LoadGoodPercentage();
    gc->ResetGoodPercentage();
    EXPECT_EQ(store.Load<float>(gc->GoodSaveKey()), 0.0f);
    EXPECT_EQ(label->text, "0%");
    EXPECT_EQ(gc->CurrentGoodPercentage, 80.0f);
    gc->SaveGoodPercentage(1.0f); // anything above the reset 0 counts again
    EXPECT_EQ(store.Load<float>(gc->GoodSaveKey()), 1.0f);
}

// The home screen's Daily line reads today's key only: a best from yesterday is not
// today's, a damaged value is no best, and a first Daily game of 0% counts as played.
TEST_F(GameControllerStore, DailyBestIsTodaysAndTellsAPlayedDayFromOneNotPlayed) {
    auto* daily = scene.CreateObject("DailyBest")->AddComponent<engine::Text>();
    gc->DailyBest = daily;
    std::int32_t today = 20813; // 2026-12-26
    gc->TodayDays = [&today] { return today; };
    EXPECT_EQ(GameController::DailySaveKey(today), "Daily2026-12-26");
    struct Case {
        const char* what;
        std::int32_t storedOn; // the day whose key holds `share`; -1: nothing stored
        float share;
        const char* shown;
    };
    const Case cases[] = {
        {"nothing stored", -1, 0.0f, GameController::kDailyNotPlayed},
        {"yesterday's best only", 20812, 80.0f, GameController::kDailyNotPlayed},
        {"today's", 20813, 65.0f, "Daily best today 65%"},
        {"today's with two decimals, halves to even", 20813, 12.125f, "Daily best today 12.12%"},
        {"a damaged value", 20813, 1e9f, "Daily best today 0%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::MemorySaveStore own;
        gc->Store = &own;
        if (c.storedOn >= 0) own.Save(GameController::DailySaveKey(c.storedOn), c.share);
        gc->LoadDailyBest();
        EXPECT_EQ(daily->text, c.shown);
    }
    // A first Daily game of no Good shot is kept, so the day reads as played; a second
    // one changes nothing; outside Daily a 0% game still stores nothing.
    platform::MemorySaveStore fresh;
    gc->Store = &fresh;
    today = 0; // the key of a Daily game not started through StartDaily: day 0
    gc->CurrentGameMode = GameMode::Daily;
    gc->SaveGoodPercentage(0.0f);
    ASSERT_TRUE(fresh.KeyExists(GameController::DailySaveKey(0)));
    gc->LoadDailyBest();
    EXPECT_EQ(daily->text, "Daily best today 0%");
    gc->SaveGoodPercentage(35.0f);
    gc->SaveGoodPercentage(0.0f);
    EXPECT_EQ(fresh.Load<float>(GameController::DailySaveKey(0)), 35.0f);
    gc->CurrentGameMode = GameMode::Normal;
    gc->SaveGoodPercentage(0.0f);
    EXPECT_FALSE(fresh.KeyExists(gc->GoodSaveKey()));
}

TEST_F(GameControllerStore, RateIsAskedOnceAfterAFinishedGameWhateverTheAnswer) {
    gc->ShowRate(); // no game finished yet: nothing shown, nothing stored
    EXPECT_TRUE(dialogs.Requests().empty());
    EXPECT_FALSE(store.KeyExists("Rate"));

    store.Save("FinishedAGame", true);
    gc->ShowRate();
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    // No build has a store app to take the rating, so the prompt says where OK goes.
    const platform::AlertRequest expected{
        "Enjoy Larkspire?", "OK opens the game's Google Play page in your browser", "OK", "No thanks"};
    EXPECT_EQ(dialogs.Requests()[0], expected);
    // Stored at once, before any answer.
    ASSERT_TRUE(store.KeyExists("Rate"));
    EXPECT_EQ(store.Load<bool>("Rate"), false);
    ASSERT_TRUE(dialogs.Answer(1)); // "No thanks"
    EXPECT_TRUE(os.Commands().empty());

    gc->ShowRate();
    EXPECT_EQ(dialogs.Requests().size(), 1u); // never again
}

TEST_F(GameControllerStore, RateOkOpensTheStorePageAndARefusedDialogStillCounts) {
    store.Save("FinishedAGame", true);
    gc->ShowRate();
    ASSERT_TRUE(dialogs.Answer(0));
    ASSERT_EQ(os.Commands().size(), 1u);
    EXPECT_EQ(os.Commands()[0], (std::vector<std::string>{"xdg-open", scenes::FlowData::kStoreAddress}));

    platform::MemorySaveStore fresh;
    fresh.Save("FinishedAGame", true);
    gc->Store = &fresh;
    dialogs.SetRefusing(true);
    gc->ShowRate();
    EXPECT_FALSE(dialogs.HasOpenAlert());
    EXPECT_TRUE(fresh.KeyExists("Rate")); // no dialog, yet never asked again
}

TEST_F(GameControllerStore, LinksOpenTheirAddressAsOneArgument) {
    gc->Facebook();
    gc->Website();
    const std::vector<std::vector<std::string>> expected = {{"xdg-open", scenes::FlowData::kFacebookAddress},
                                                            {"xdg-open", scenes::FlowData::kWebsiteAddress}};
    EXPECT_EQ(os.Commands(), expected);
    // An address that a damaged setting turned into something else is never run.
    engine::LogCapture log;
    gc->WebsiteAddress = "https://x.org/ ; rm -rf ~";
    gc->Website();
    EXPECT_EQ(os.Commands().size(), 2u);
    EXPECT_TRUE(log.Contains(platform::OsServices::kRefusedAddress));
    gc->Quit();
    EXPECT_EQ(os.QuitCount(), 1);
    EXPECT_FALSE(scene.quitRequested()); // the service quits, not the fallback
    gc->Os = nullptr;
    gc->Quit();
    EXPECT_TRUE(scene.quitRequested());
}

// ---- Platform: addresses ------------------------------------------------------------------

TEST(GameControllerOs, OnlyPlainWebAddressesAreAccepted) {
    const std::pair<const char*, bool> cases[] = {
        {"https://www.veltrane.com/larkspire", true},
        {"HTTP://example.org", true},
        {"https://play.google.com/store/apps/details?id=a.b&hl=en", true},
        {"https://", false},            // no host
        {"https:///etc/passwd", false}, // no host
        {"file:///etc/passwd", false},  // another scheme
        {"javascript:alert(1)", false},
        {"-h", false},                 // would be an option of the opener
        {"https://x.org/a b", false},  // a space
        {"https://x.org/\nrm", false}, // a control character
        {"https://x.org/`id`", false},
        {"https://x.org/\"q\"", false},
        {"www.example.org", false}, // no scheme
    };
    for (auto [address, ok] : cases)
        EXPECT_EQ(platform::IsWebAddress(address), ok) << address;
    EXPECT_EQ(platform::OpenAddressCommand("https://a.org/?x=$(id);y"),
              (std::vector<std::string>{"xdg-open", "https://a.org/?x=$(id);y"}));
}

// The desktop backend with a stand-in "xdg-open" first on PATH that writes what it got:
// the address must arrive as exactly one argument, with the shell's characters intact.
TEST(GameControllerOs, DesktopOpenerGetsTheAddressAsItsOneArgument) {
    namespace fs = std::filesystem;
    const larktest::TempFolder temp({.tag = "open"});
    const fs::path& dir = temp.Path();
    const fs::path out = dir / "args.txt";
    {
        std::ofstream script(dir / "xdg-open");
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << out.string() << ".tmp\"\nmv \""
               << out.string() << ".tmp\" \"" << out.string() << "\"\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    const std::string saved = oldPath ? oldPath : "";
    ::setenv("PATH", (dir.string() + ":" + saved).c_str(), 1);

    const std::string address = "https://a.org/?x=$(touch%20pwned);y&z=1|w";
    {
        platform::DesktopOsServices os({});
        EXPECT_TRUE(os.OpenAddress(address));
        engine::LogCapture log;
        EXPECT_FALSE(os.OpenAddress("file:///etc/passwd"));
        EXPECT_TRUE(log.Contains(platform::OsServices::kRefusedAddress));
        // Waits for the stand-in to finish (a correctness wait, not a timing check).
        for (int i = 0; i < 500 && !fs::exists(out); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::setenv("PATH", saved.c_str(), 1);
    ASSERT_TRUE(fs::exists(out));
    std::ifstream in(out);
    std::string count, first;
    std::getline(in, count);
    std::getline(in, first);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(first, address);
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    EXPECT_FALSE(fs::exists("pwned"));
}

// ---- The whole scene -------------------------------------------------------------------------

class GameControllerScene : public ::testing::Test {
protected:
    void SetUp() override { Build(); }

    void Build() {
        scene.random().Seed(77u);
        g = scenes::BuildGame(scene);
        f = scenes::BuildFlow(scene, g, {store, services, dialogs, os});
        gc = f.controller;
        p = g.player;
        view = g.view.aimView;
        scene.Start();
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.Frame(kDt);
    }
    // Frames for about `seconds` of game time.
    void Wait(float seconds) { Frames(static_cast<int>(seconds / kDt + 0.5f)); }
    bool HomeShown() const { return f.home.object->activeSelf() && f.home.panel->IsOpened(); }
    void StartAndLand() {
        f.startButton->onClick.Invoke();
        Wait(scenes::ViewData::kFlightSeconds + 0.1f);
        ASSERT_EQ(view->m_CurrentObjectLockMode, ObjectLockMode::LockOnWhite);
    }
    // One attempt: down on the shot, the aim on the potting aim, the strike, the wait
    // until Next shows, and Next.
    void PlayOneBall() {
        g.hud.lieButton->onClick.Invoke();
        Wait(1.1f);
        p->Cheat();
        Frames(1); // the strike grades the measures of the latest frame
        g.hud.playButton->onClick.Invoke();
        Wait(2.1f);
        g.hud.nextButton->onClick.Invoke();
    }

    platform::MemorySaveStore store;
    platform::HeadlessGameServices services{{"Rating"}};
    platform::HeadlessDialogs dialogs;
    platform::HeadlessOsServices os;
    engine::Scene scene;
    scenes::GameScene g;
    scenes::FlowScene f;
    GameController* gc = nullptr;
    Veltrane::Snooker::PlayerController* p = nullptr;
    Veltrane::Snooker::ObjectPositionController* view = nullptr;
};

TEST_F(GameControllerScene, FirstFrameOpensTheTutorialOnceAndTheRatingModeWhole) {
    EXPECT_TRUE(f.tutorial->activeSelf());
    EXPECT_TRUE(store.KeyExists("Tutorial"));
    // The rating mode with its effects, and a mode selector that shows it.
    EXPECT_EQ(gc->CurrentGameMode, GameMode::Rating);
    EXPECT_TRUE(f.ratingModeSwitch.second->activeSelf());
    EXPECT_FALSE(f.ratingModeSwitch.first->activeSelf());
    EXPECT_TRUE(f.ratingNumberSwitch.second->activeSelf());
    EXPECT_EQ(gc->CurrentMaximumBallNumber, Length::Twenty);
    EXPECT_EQ(g.spawner->CurrentSpawnConditionState, Condition::Default);
    EXPECT_EQ(g.spawner->CurrentSpawnMode, SpawnMode::Black);
    EXPECT_EQ(f.mode.scroll->CurrentPivotNumber, 2);
    Frames(10);
    EXPECT_EQ(f.mode.scroll->CurrentPivotNumber, 2); // it stays there: no stray report
    EXPECT_EQ(gc->CurrentGameMode, GameMode::Rating);
    EXPECT_EQ(view->m_CurrentObjectLockMode, ObjectLockMode::Null);
    EXPECT_NE(p->ObjectBall(), nullptr); // the preview attempt

    // A later run: the key is there, the tutorial stays shut until asked for.
    engine::Scene again;
    again.random().Seed(1u);
    scenes::GameScene g2 = scenes::BuildGame(again);
    scenes::FlowScene f2 = scenes::BuildFlow(again, g2, {store, services, dialogs, os});
    again.Start();
    again.Frame(kDt);
    EXPECT_FALSE(f2.tutorial->activeSelf());
    f2.tutorialButton->onClick.Invoke();
    EXPECT_TRUE(f2.tutorial->activeSelf());
}

TEST_F(GameControllerScene, SetModeComparesTheIndexWithTheModeValue) {
    // Index 2 in Rating: nothing, so a condition changed behind its back stays.
    g.spawner->CurrentSpawnConditionState = Condition::WideAngle;
    gc->SetMode(2);
    EXPECT_EQ(g.spawner->CurrentSpawnConditionState, Condition::WideAngle);

    // Index 0 from Rating: Normal, the free choices back as their selectors show them
    // (both at pivot 0: 20 balls, straight ball).
    gc->CurrentMaximumBallNumber = Length::Hundred;
    gc->SetMode(0);
    EXPECT_EQ(gc->CurrentGameMode, GameMode::Normal);
    EXPECT_TRUE(f.ratingModeSwitch.first->activeSelf());
    EXPECT_TRUE(f.ratingNumberSwitch.first->activeSelf());
    EXPECT_FALSE(f.ratingNumberSwitch.second->activeSelf());
    EXPECT_EQ(gc->CurrentMaximumBallNumber, Length::Twenty);
    EXPECT_EQ(g.spawner->CurrentSpawnConditionState, Condition::StraightBall);

    // Index 0 in Normal and 1 in Cheat return early: the length set behind their back stays.
    gc->CurrentMaximumBallNumber = Length::Fifty;
    gc->SetMode(0);
    EXPECT_EQ(gc->CurrentMaximumBallNumber, Length::Fifty);
    gc->SetMode(1);
    EXPECT_EQ(gc->CurrentGameMode, GameMode::Cheat);
    EXPECT_TRUE(gc->UseCheat());
    gc->CurrentMaximumBallNumber = Length::Fifty;
    gc->SetMode(1);
    EXPECT_EQ(gc->CurrentMaximumBallNumber, Length::Fifty);
    gc->SetMode(-1);
    gc->SetMode(3);
    EXPECT_EQ(gc->CurrentGameMode, GameMode::Cheat);

    // Index 2 from Cheat forces 20 balls and Default and keeps the ball position.
    gc->PreviewBall(7);
    gc->SetMode(2);
    EXPECT_EQ(gc->CurrentGameMode, GameMode::Rating);
    EXPECT_EQ(gc->CurrentMaximumBallNumber, Length::Twenty);
    EXPECT_EQ(g.spawner->CurrentSpawnConditionState, Condition::Default);
    EXPECT_EQ(g.spawner->CurrentSpawnMode, SpawnMode::Red);
    EXPECT_TRUE(f.ratingModeSwitch.second->activeSelf());
}

TEST_F(GameControllerScene, SelectorsDriveTheSpawnerAndTheLabel) {
    store.Save("PinkStraightBallTwenty", 12.5f);
    gc->SetMode(0);
    f.ballPosition.scroll->SetTargetNumber(1);
    Wait(1.0f);
    EXPECT_EQ(g.spawner->CurrentSpawnMode, SpawnMode::Pink);
    EXPECT_EQ(f.goodPercentage->text, "12.5%");
    f.ballType.scroll->SetTargetNumber(1); // "Default"
    Wait(1.0f);
    EXPECT_EQ(g.spawner->CurrentSpawnConditionState, Condition::Default);
    EXPECT_EQ(f.goodPercentage->text, "0%");
}

TEST_F(GameControllerScene, StartIsRefusedOutsideNullAndRunsItsTiming) {
    view->m_CurrentObjectLockMode = ObjectLockMode::Static;
    gc->StartGame();
    EXPECT_EQ(scene.RunningRoutineCount(gc), 0);
    Wait(0.5f);
    EXPECT_TRUE(f.home.object->activeSelf()); // never closed
    EXPECT_FALSE(p->enabled());
    view->m_CurrentObjectLockMode = ObjectLockMode::Null;

    gc->CurrentMaximumBallNumber = Length::Fifty;
    gc->StartGame();
    gc->StartGame(); // the same frame: the flight has already left Null
    EXPECT_EQ(scene.RunningRoutineCount(gc), 1);
    EXPECT_EQ(view->m_CurrentObjectLockMode, ObjectLockMode::TransformGame);
    EXPECT_FALSE(f.home.panel->IsOpened()); // closing at once
    EXPECT_EQ(p->MaximumBallCount, 50);

    Wait(0.96f); // the player is enabled 1 s after the press, not at once nor at the flight's end
    EXPECT_FALSE(p->enabled());
    Wait(0.08f);
    EXPECT_TRUE(p->enabled());
    EXPECT_TRUE(g.hud.inputPanel.object->activeSelf());
    EXPECT_EQ(view->m_CurrentObjectLockMode, ObjectLockMode::TransformGame); // still flying
    Wait(scenes::ViewData::kFlightSeconds - 1.0f + 0.1f);
    EXPECT_EQ(view->m_CurrentObjectLockMode, ObjectLockMode::LockOnWhite);
    gc->StartGame(); // during a game
    EXPECT_EQ(scene.RunningRoutineCount(gc), 0);
}

TEST_F(GameControllerScene, RestartStartsAFreshGameEvenMidway) {
    StartAndLand();
    PlayOneBall();
    PlayOneBall();
    ASSERT_EQ(p->BallCount, 2);
    f.restartButton->onClick.Invoke();
    // A bare enable of a running player would keep counting from 2.
    EXPECT_EQ(p->BallCount, 0);
    EXPECT_EQ(p->GoodCount, 0);
    EXPECT_TRUE(p->enabled());
    EXPECT_EQ(view->m_CurrentObjectLockMode, ObjectLockMode::LockOnWhite);
    EXPECT_TRUE(dialogs.Requests().empty()); // no game finished: no rating request
}

TEST_F(GameControllerScene, ReturnHomeOpensHomeAfterOneSecondAndNullHalfASecondLater) {
    StartAndLand();
    PlayOneBall();
    f.gameHomeButton->onClick.Invoke();
    EXPECT_FALSE(p->enabled());
    EXPECT_EQ(view->m_CurrentObjectLockMode, ObjectLockMode::TransformHome);
    Wait(0.96f);
    EXPECT_FALSE(HomeShown());
    Wait(0.08f);
    EXPECT_TRUE(HomeShown());
    EXPECT_EQ(view->m_CurrentObjectLockMode, ObjectLockMode::TransformHome);
    gc->StartGame(); // not yet: the preview is still to come
    EXPECT_EQ(scene.RunningRoutineCount(gc), 1);
    Wait(0.42f); // 1.46 s after the call
    EXPECT_NE(view->m_CurrentObjectLockMode, ObjectLockMode::Null);
    Wait(0.08f);
    EXPECT_EQ(view->m_CurrentObjectLockMode, ObjectLockMode::Null);
    EXPECT_EQ(g.spawner->CurrentSpawnMode, SpawnMode::Black); // the unchanged setting
}

TEST_F(GameControllerScene, AWholeRatingGameFromHomeToResultAndBack) {
    f.tutorial->SetActive(false);
    f.startButton->onClick.Invoke();
    Wait(scenes::ViewData::kFlightSeconds + 0.1f);
    ASSERT_TRUE(p->enabled());
    for (int ball = 0; ball < 19; ++ball) {
        SCOPED_TRACE(ball);
        PlayOneBall(); // the aim on the potting aim: every shot Good
    }
    g.hud.lieButton->onClick.Invoke();
    Wait(1.1f);
    p->Cheat();
    Frames(1);
    g.hud.playButton->onClick.Invoke();
    EXPECT_FALSE(p->enabled());
    EXPECT_EQ(p->GoodCount, 20);
    // The best for this setting, through the player's hook into the controller.
    EXPECT_EQ(store.Load<float>("BlackDefaultTwenty"), 100.0f);
    EXPECT_TRUE(store.KeyExists("FinishedAGame"));
    Wait(3.6f);
    EXPECT_TRUE(g.hud.resultPanel.panel->IsOpened());
    // Rating mode: the game went into the history and its rating is shown.
    auto history = store.Load<std::vector<Veltrane::Snooker::RatingData>>("RatingData");
    ASSERT_TRUE(history.has_value());
    EXPECT_EQ(history->size(), 1u);
    EXPECT_TRUE(g.hud.ratingLine->activeSelf());

    f.resultHomeButton->onClick.Invoke();
    ASSERT_EQ(dialogs.Requests().size(), 1u); // the one-time rating request
    EXPECT_EQ(dialogs.Requests()[0].title, "Enjoy Larkspire?");
    EXPECT_EQ(f.goodPercentage->text, "100%");
    Wait(1.6f);
    EXPECT_TRUE(HomeShown());
    EXPECT_EQ(view->m_CurrentObjectLockMode, ObjectLockMode::Null);
    dialogs.Answer(1);
    // And a second game can start from here.
    f.startButton->onClick.Invoke();
    EXPECT_EQ(view->m_CurrentObjectLockMode, ObjectLockMode::TransformGame);
}

// A 20-ball game on the potting aim in each free mode: Normal keeps its 100 % as the
// setting's best; Cheat (the aim snapped onto the pot) leaves the bests alone, so a
// cheat game never shows "Best 100%" for the setting it was played on.
TEST_F(GameControllerScene, OnlyGamesWithoutCheatSetTheBest) {
    struct Case {
        const char* name;
        std::int32_t mode; // the mode selector's index
        const char* best;  // the home screen's label after the game
        bool stored;
    };
    // Cheat first: both play the same setting, whose key names no mode.
    const Case cases[] = {{"cheat", 1, "0%", false}, {"normal", 0, "100%", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.tutorial->SetActive(false);
        gc->SetMode(c.mode);
        gc->SetMaximumBallNumber(0);
        const std::string key = gc->GoodSaveKey();
        f.startButton->onClick.Invoke();
        Wait(scenes::ViewData::kFlightSeconds + 0.1f);
        ASSERT_TRUE(p->enabled());
        for (int ball = 0; ball < 20; ++ball)
            PlayOneBall();
        EXPECT_EQ(p->GoodCount, 20);
        EXPECT_EQ(store.KeyExists(key), c.stored);
        Wait(3.6f);
        f.resultHomeButton->onClick.Invoke();
        Wait(1.6f);
        EXPECT_EQ(f.goodPercentage->text, c.best);
        if (dialogs.Requests().size() > 0) dialogs.Answer(1);
        gc->SetMode(2); // back to Rating, so the next case's SetMode is a change
    }
}

// The result panel's Home (and Escape, which presses it) closes the panel: it stops
// taking input at once and is gone once its closing animation ends, so its Restart
// can no longer start a game under the home screen.
TEST_F(GameControllerScene, ResultHomeClosesTheResultPanel) {
    f.tutorial->SetActive(false);
    StartAndLand();
    for (int ball = 0; ball < 19; ++ball)
        PlayOneBall();
    g.hud.lieButton->onClick.Invoke();
    Wait(1.1f);
    g.hud.playButton->onClick.Invoke();
    Wait(3.6f);
    ASSERT_TRUE(g.hud.resultPanel.panel->IsOpened());
    ASSERT_TRUE(f.restartButton->IsInteractable());
    f.resultHomeButton->onClick.Invoke();
    EXPECT_FALSE(f.restartButton->IsInteractable()) << "the closing panel still takes input";
    EXPECT_FALSE(f.resultHomeButton->IsInteractable());
    Wait(1.6f);
    EXPECT_TRUE(HomeShown());
    EXPECT_FALSE(g.hud.resultPanel.object->activeInHierarchy()) << "the result box is drawn over home";
    EXPECT_EQ(view->m_CurrentObjectLockMode, ObjectLockMode::Null);
}

TEST_F(GameControllerScene, LoginResultsAreLogged) {
    engine::LogCapture log;
    services.EventLoginSucceeded.Invoke();
    services.EventLoginFailed.Invoke("offline");
    EXPECT_EQ(log.Count("User logged in successfully."), 1);
    EXPECT_EQ(log.Count("User login failed."), 1);
    EXPECT_EQ(services.InitializeCalls(), 1); // on creation, as it was not signed in
    f.object->SetActive(false);
    log.Clear();
    services.EventLoginSucceeded.Invoke();
    EXPECT_EQ(log.Count("User logged in successfully."), 0);
}

} // namespace
