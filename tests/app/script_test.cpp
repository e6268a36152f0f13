// Scripts of timed inputs: every command parses into what it says and every bad line
// names itself; played back, fingers land on the frames and pixels the script gives,
// presses click only what a player could click, and observations see the frame after
// the inputs before them. Last, a script plays the real game's session headless.
#include "app/script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/game_session.h"
#include "app/script_commands.h"
#include "engine/touch.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "flow/game_controller.h"
#include "platform/game_services.h"
#include "platform/memory_save_store.h"
#include "platform/notifications.h"
#include "platform/os_services.h"
#include "player/player_controller.h"
#include "scene/rating_data.h"
#include "support/headless_session.h"
#include "support/temp_folder.h"

namespace {

using app::ScriptCommand;
using Kind = ScriptCommand::Kind;
using engine::Vector2;

// ---- Parsing ----

TEST(ScriptParse, EveryCommandReadsAsWritten) {
    struct Case {
        const char* line;
        Kind kind;
        int finger;
        Vector2 from, to;
        float seconds;
        long frames;
        const char* name;
    };
    const Case cases[] = {
        {"wait 1.5", Kind::Wait, 0, {}, {}, 1.5f, 0, ""},
        {"frames 12", Kind::Frames, 0, {}, {}, 0.0f, 12, ""},
        {"down 0.25 0.75", Kind::Down, 0, {0.25f, 0.75f}, {}, 0.0f, 0, ""},
        {"move 3 1 0", Kind::Move, 3, {1.0f, 0.0f}, {}, 0.0f, 0, ""},
        {"up 9 0.5 0.5", Kind::Up, 9, {0.5f, 0.5f}, {}, 0.0f, 0, ""},
        {"drag 0.1 0.2 0.3 0.4 0.5", Kind::Drag, 0, {0.1f, 0.2f}, {0.3f, 0.4f}, 0.5f, 0, ""},
        {"drag 2 0.1 0.2 0.3 0.4 0", Kind::Drag, 2, {0.1f, 0.2f}, {0.3f, 0.4f}, 0.0f, 0, ""},
        {"  press   ResultPanel/Home  # the result's own",
         Kind::Press,
         0,
         {},
         {},
         0.0f,
         0,
         "ResultPanel/Home"},
        {"wait-file /tmp/done 30", Kind::WaitFile, 0, {}, {}, 30.0f, 0, "/tmp/done"},
        {"screenshot out/a.png", Kind::Screenshot, 0, {}, {}, 0.0f, 0, "out/a.png"},
        {"expect showing Lie", Kind::ExpectShowing, 0, {}, {}, 0.0f, 0, "Lie"},
        {"expect hidden Play", Kind::ExpectHidden, 0, {}, {}, 0.0f, 0, "Play"},
        {"print aim", Kind::PrintAim, 0, {}, {}, 0.0f, 0, ""},
        {"print balls", Kind::PrintBalls, 0, {}, {}, 0.0f, 0, ""},
        {"print cloth", Kind::PrintCloth, 0, {}, {}, 0.0f, 0, ""},
        {"print rect ResultPanel", Kind::PrintRect, 0, {}, {}, 0.0f, 0, "ResultPanel"},
        {"print text Title", Kind::PrintText, 0, {}, {}, 0.0f, 0, "Title"},
        {"print window", Kind::PrintWindow, 0, {}, {}, 0.0f, 0, ""},
        {"quit", Kind::Quit, 0, {}, {}, 0.0f, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const app::ScriptLoad load = app::ParseScript(c.line, "t.txt");
        ASSERT_EQ(load.error, "");
        ASSERT_EQ(load.script.commands.size(), 1u);
        const ScriptCommand& got = load.script.commands[0];
        EXPECT_EQ(got.kind, c.kind);
        EXPECT_EQ(got.line, 1);
        EXPECT_EQ(got.finger, c.finger);
        EXPECT_EQ(got.from.x, c.from.x);
        EXPECT_EQ(got.from.y, c.from.y);
        EXPECT_EQ(got.to.x, c.to.x);
        EXPECT_EQ(got.to.y, c.to.y);
        EXPECT_EQ(got.seconds, c.seconds);
        EXPECT_EQ(got.frames, c.frames);
        EXPECT_EQ(got.name, c.name);
    }
}

// Comments and blank lines count as lines, so the number in a message is the line an
// editor shows; a parser that numbered only commands would say "line 1" here.
TEST(ScriptParse, ABadLineNamesTheFileAndItsLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"# start\n\npress Start\nhop 1", "line 4: unknown command 'hop'"},
        {"wait", "line 1: wait needs SECONDS"},
        {"wait -1", "line 1: SECONDS must be a number from 0 to 3600, not '-1'"},
        {"wait 1s", "line 1: SECONDS must be a number from 0 to 3600, not '1s'"},
        {"wait 4000", "line 1: SECONDS must be a number from 0 to 3600, not '4000'"},
        {"frames 1.5", "line 1: frames needs a whole number from 0 to 1000000, not '1.5'"},
        {"down 0.5", "line 1: down needs [FINGER] X Y"},
        {"down 0.5 1.2", "line 1: positions are fractions of the window from 0 to 1, not '1.2'"},
        {"move 10 0.5 0.5", "line 1: FINGER must be a whole number from 0 to 9, not '10'"},
        {"up x 0.5 0.5", "line 1: FINGER must be a whole number from 0 to 9, not 'x'"},
        {"drag 0 0 1 1", "line 1: drag needs [FINGER] X1 Y1 X2 Y2 SECONDS"},
        {"press", "line 1: press needs NAME"},
        {"press Start now", "line 1: press needs NAME"},
        {"wait-file /tmp/x", "line 1: wait-file needs PATH SECONDS"},
        {"screenshot", "line 1: screenshot needs FILE"},
        {"expect showing", "line 1: expect showing needs NAME"},
        {"print rect", "line 1: print rect needs NAME"},
        {"\xEF\xBB\xBFhop", "line 1: unknown command 'hop'"}, // the mark skipped, the verb named
        {"expect Lie", "line 1: expect needs 'showing NAME' or 'hidden NAME'"},
        {"print everything", "line 1: print needs 'aim', 'balls', 'cloth', 'rect NAME', 'text NAME', "
                             "'window', 'progress' or 'pots'"},
        {"quit now", "line 1: quit takes nothing after it"},
        {"wait 1\r\nWAIT 1", "line 2: unknown command 'WAIT'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const app::ScriptLoad load = app::ParseScript(c.text, "demo.txt");
        EXPECT_EQ(load.error, std::string("larkspire: script demo.txt ") + c.error);
        EXPECT_TRUE(load.script.commands.empty()) << "a script with a bad line is not played at all";
    }
}

// A script is read only from a small regular file: a FIFO must not block the start, a
// device must not be read for ever, a folder or a huge file is the wrong argument.
TEST(ScriptParse, OnlyASmallRegularFileIsReadAsAScript) {
    const larktest::TempFolder temp({.tag = "script-load"});
    const auto& dir = temp.Path();
    std::filesystem::create_directories(dir / "folder");
    const auto fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(dir / "big") << std::string((1 << 20) + 1, '#');
    std::ofstream(dir / "limit") << std::string(1 << 20, '#'); // exactly 1 MiB: comments only
    std::ofstream(dir / "bom", std::ios::binary) << "\xEF\xBB\xBFwait 1\r\npress Start\n";
    struct Case {
        std::filesystem::path file;
        const char* error; // after "larkspire: script FILE: "; empty when it loads
    };
    const Case cases[] = {
        {"/nonexistent/s.txt", "cannot be read (No such file or directory)"},
        {dir / "folder", "is a folder, not a script file"},
        {fifo, "is not a regular file (a FIFO, a socket or a device); give a script file"},
        {"/dev/zero", "is not a regular file (a FIFO, a socket or a device); give a script file"},
        {dir / "big", "is over 1 MiB; a script is a page of commands"},
        {dir / "limit", ""},
        {dir / "bom", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        const app::ScriptLoad load = app::LoadScript(c.file.string());
        EXPECT_EQ(load.error, *c.error ? "larkspire: script " + c.file.string() + ": " + c.error : "");
    }
    const app::ScriptLoad bom = app::LoadScript((dir / "bom").string());
    ASSERT_EQ(bom.script.commands.size(), 2u);
    EXPECT_EQ(bom.script.commands[0].kind, Kind::Wait) << "the byte-order mark is not part of the first verb";
    EXPECT_EQ(bom.script.commands[1].name, "Start");
}

// The one table drives the parser, the observations and --help: every row parses from
// its own usage line, lands on its own command, and is listed in the help.
TEST(ScriptParse, EveryRowOfTheCommandTableParsesAndIsInTheHelp) {
    const std::string help = app::ScriptUsageText();
    for (const app::ScriptVerb& v : app::ScriptVerbs()) {
        SCOPED_TRACE(v.name);
        std::string line = v.name;
        std::istringstream words(v.arguments);
        for (std::string w; words >> w;)
            line += w == "SECONDS"                 ? " 1"
                    : w == "N"                     ? " 2"
                    : w == "[FINGER]"              ? " 3"
                    : (w[0] == 'X' || w[0] == 'Y') ? " 0.5"
                                                   : " Thing";
        const app::ScriptLoad load = app::ParseScript(line, "t.txt");
        ASSERT_EQ(load.error, "") << line;
        ASSERT_EQ(load.script.commands.size(), 1u);
        EXPECT_EQ(load.script.commands[0].kind, v.command);
        EXPECT_EQ(&app::VerbOf(v.command), &v) << "one row per command";
        EXPECT_NE(
            help.find(std::string("  ") + v.name + (*v.arguments ? std::string(" ") + v.arguments : "")),
            std::string::npos)
            << help;
        EXPECT_NE(help.find(v.help), std::string::npos) << help;
    }
}

// ---- Playback on a plain scene ----

// A 1920 x 1080 screen with a touch input, an event system and two buttons; a probe
// records every finger event with the frame it arrived in.
struct Stage {
    static constexpr float kDt = 0.02f;
    struct Seen {
        long frame;
        char what; // 'd'own, 'm'ove (a gesture frame), 'u'p
        int finger;
        Vector2 at;
    };

    engine::Scene scene;
    platform::PointerFeed feed;
    engine::TouchInput* touch = nullptr;
    engine::Button* ok = nullptr;
    engine::Button* other = nullptr;
    int okClicks = 0;
    long frame = 0;
    std::vector<Seen> seen;
    std::ostringstream out;
    std::vector<std::pair<std::string, long>> shots; // file, frame, as the host saw them

    engine::Button* MakeButton(engine::GameObject* parent, const char* name, Vector2 at) {
        auto* o = scene.CreateObject(name, parent);
        auto* rt = o->AddComponent<engine::RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = at;
        rt->sizeDelta = {200, 100};
        o->AddComponent<engine::Image>();
        return o->AddComponent<engine::Button>();
    }

    Stage() {
        touch = scene.CreateObject("Touch")->AddComponent<engine::TouchInput>();
        scene.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
        auto* canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::RectTransform>();
        ok = MakeButton(canvas, "Ok", {100, 100});
        ok->onClick.Subscribe([this] { ++okClicks; });
        auto* panel = scene.CreateObject("Panel", canvas);
        panel->AddComponent<engine::RectTransform>();
        other = MakeButton(panel, "Ok", {600, 100}); // same name, under another parent
        other->gameObject().SetActive(false);
        touch->onFingerDown.Subscribe([this](const engine::Finger& f) {
            seen.push_back({frame, 'd', f.index, f.screenPosition});
        });
        touch->onFingerUp.Subscribe([this](const engine::Finger& f) {
            seen.push_back({frame, 'u', f.index, f.screenPosition});
        });
        touch->onGesture.Subscribe([this](const std::vector<engine::Finger>& fingers) {
            for (const engine::Finger& f : fingers)
                if (!f.down && !f.up) seen.push_back({frame, 'm', f.index, f.screenPosition});
        });
        feed.Attach(scene);
        scene.Start();
    }

    // Plays `text` to its end (or `limit` frames); returns the player's error.
    std::string Play(const char* text, long limit = 1000) {
        app::ScriptLoad load = app::ParseScript(text, "t.txt");
        EXPECT_EQ(load.error, "");
        app::ScriptPlayer player(std::move(load.script), {scene, feed,
                                                          [] {
                                                              return Vector2{1920.0f, 1080.0f};
                                                          },
                                                          [this](const std::string& file, std::string&) {
                                                              shots.emplace_back(file, frame);
                                                              return true;
                                                          },
                                                          out});
        while (player.running() && frame < limit) {
            ++frame;
            player.BeforeFrame(kDt);
            scene.Frame(kDt);
            player.AfterFrame();
        }
        return player.error();
    }
};

struct ScriptPlayback : ::testing::Test, Stage {};

// The wait is 5 frames of 0.02 s, so the press lands in frame 6; "frames 2" then holds it
// for frames 6 and 7. Positions scale to the screen with y flipped to the engine's
// bottom-left origin: (0.25, 0.25) is (480, 810).
TEST_F(ScriptPlayback, FingersLandOnTheirFramesAtTheirPixels) {
    ASSERT_EQ(Play("wait 0.1\ndown 0.25 0.25\nframes 2\nmove 0.5 0.25\nup 0.5 0.5\n"
                   "frames 1\ndown 1 1 1\nup 1 1 1\n"),
              "");
    // Finger 0 is also in frame 7's gesture, held still: only presses and lifts here.
    std::erase_if(seen, [](const Seen& e) { return e.what == 'm'; });
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].frame, 6);
    EXPECT_EQ(seen[0].what, 'd');
    EXPECT_EQ(seen[0].at.x, 480.0f);
    EXPECT_EQ(seen[0].at.y, 810.0f);
    EXPECT_EQ(seen[1].frame, 8);
    EXPECT_EQ(seen[1].what, 'u');
    EXPECT_EQ(seen[1].at.x, 960.0f);
    EXPECT_EQ(seen[1].at.y, 540.0f);
    // Finger 1 at the bottom-right corner, down and up in one frame.
    EXPECT_EQ(seen[2].frame, 9);
    EXPECT_EQ(seen[2].finger, 1);
    EXPECT_EQ(seen[2].at.x, 1920.0f);
    EXPECT_EQ(seen[2].at.y, 0.0f);
    EXPECT_EQ(seen[3].what, 'u');
    EXPECT_FALSE(feed.IsDown(0) || feed.IsDown(1));
}

// A drag of 0.1 s is a press in a frame of its own, then 5 frames each moving a fifth of
// the way, the last lifting at the end point: a drag sent as one jump would give the
// aim a single huge delta, and one without the press frame would begin mid-move.
TEST_F(ScriptPlayback, ADragMovesEveryFrameAndLiftsAtItsEnd) {
    ASSERT_EQ(Play("drag 2 0 1 1 0 0.1\nframes 1\n"), "");
    std::vector<Seen> moves;
    for (const Seen& s : seen)
        if (s.what == 'm') moves.push_back(s);
    ASSERT_EQ(seen.front().what, 'd');
    EXPECT_EQ(seen.front().frame, 1);
    EXPECT_EQ(seen.front().finger, 2);
    EXPECT_EQ(seen.front().at.x, 0.0f);
    ASSERT_EQ(moves.size(), 4u) << "frames 2 to 5 move; frame 6 moves and lifts";
    for (size_t i = 0; i < moves.size(); ++i) {
        EXPECT_EQ(moves[i].frame, static_cast<long>(i) + 2);
        EXPECT_FLOAT_EQ(moves[i].at.x, 1920.0f * (i + 1) / 5.0f);
        EXPECT_FLOAT_EQ(moves[i].at.y, 1080.0f * (i + 1) / 5.0f);
    }
    EXPECT_EQ(seen.back().what, 'u');
    EXPECT_EQ(seen.back().frame, 6);
    EXPECT_EQ(seen.back().at.x, 1920.0f);
}

TEST_F(ScriptPlayback, PressClicksTheOneShowingButtonOfThatName) {
    // Two objects are named Ok; only the canvas's shows, so the name is enough.
    ASSERT_EQ(Play("press Ok\nwait 0.1\npress Canvas/Ok"), "");
    EXPECT_EQ(okClicks, 2);
}

// Each refusal is one a player would meet: nothing to click, a hidden or disabled
// button, two that could be meant, or something lying over it.
TEST_F(ScriptPlayback, PressRefusesWhatAPlayerCouldNotClick) {
    struct Case {
        const char* name;
        std::function<void(Stage&)> arrange;
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"missing", [](Stage&) {}, "wait 0\npress Cancel", "line 2: press Cancel: no button has that name"},
        {"hidden", [](Stage& f) { f.ok->gameObject().SetActive(false); }, "press Ok",
         "line 1: press Ok: the button is not showing or cannot be pressed"},
        {"not interactable", [](Stage& f) { f.ok->interactable = false; }, "press Ok",
         "line 1: press Ok: the button is not showing or cannot be pressed"},
        {"two showing", [](Stage& f) { f.other->gameObject().SetActive(true); }, "press Ok",
         "line 1: press Ok: 2 such buttons show; name its parent too (PARENT/NAME)"},
        {"covered",
         [](Stage& f) {
             // A full-screen image after the button, so drawn and hit first.
             auto* cover = f.scene.CreateObject("Veil", f.scene.Find("Canvas"));
             auto* rt = cover->AddComponent<engine::RectTransform>();
             rt->anchorMin = {0, 0};
             rt->anchorMax = {1, 1};
             cover->AddComponent<engine::Image>();
         },
         "press Ok", "line 1: press Ok: covered by 'Veil'"},
        {"finger held", [](Stage&) {}, "down 0.9 0.1\npress Ok",
         "line 2: press Ok: finger 0 is down; lift it first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage f;
        c.arrange(f);
        EXPECT_EQ(f.Play(c.script), std::string("larkspire: script t.txt ") + c.error);
        EXPECT_EQ(f.okClicks, 0);
        EXPECT_FALSE(f.feed.IsDown(0)) << "a failed script lifts its fingers";
    }
}

TEST_F(ScriptPlayback, FingerMisuseFailsOnItsLine) {
    EXPECT_EQ(Play("move 0.5 0.5"), "larkspire: script t.txt line 1: move: finger 0 is not down");
    EXPECT_EQ(Play("down 3 0.5 0.5\ndown 3 0.5 0.5"),
              "larkspire: script t.txt line 2: down: finger 3 is already down");
    EXPECT_EQ(Play("up 0.5 0.5"), "larkspire: script t.txt line 1: up: finger 0 is not down");
}

// The click in frame 1 is drawn before both shots of frame 1; the wait of two frames
// puts the third shot at frame 3, two frames after them (not three: the shots' own
// frame is the wait's first).
TEST_F(ScriptPlayback, ObservationsSeeTheFrameAfterTheInputsBeforeThem) {
    ASSERT_EQ(
        Play("press Ok\nscreenshot a.png\nexpect showing Ok\nscreenshot b.png\nwait 0.04\nscreenshot c.png\n"
             "wait 0.04\npress Ok\nexpect hidden Panel/Ok"),
        "");
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_EQ(shots[0], std::make_pair(std::string("a.png"), 1L));
    EXPECT_EQ(shots[1], std::make_pair(std::string("b.png"), 1L));
    EXPECT_EQ(shots[2], std::make_pair(std::string("c.png"), 3L));
    EXPECT_EQ(okClicks, 2);
    EXPECT_EQ(frame, 5) << "the second press is two frames after the third shot";
}

// After a shot, an input that starts the frame starts the wait too: the press and the
// next shot are the wait's two frames apart, as they would be with no shot before.
TEST_F(ScriptPlayback, AnInputAfterAnObservationStartsTheWaitInItsOwnFrame) {
    ASSERT_EQ(Play("screenshot a.png\ndown 0.5 0.5\nwait 0.04\nup 0.5 0.5\nscreenshot b.png"), "");
    ASSERT_EQ(shots.size(), 2u);
    std::erase_if(seen, [](const Seen& e) { return e.what == 'm'; });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].frame, 2);
    EXPECT_EQ(seen[1].frame, 4);
    EXPECT_EQ(shots[1].second, 4L);
}

TEST_F(ScriptPlayback, FailedExpectationsAndMissingSubjectsStopTheScript) {
    EXPECT_EQ(Play("expect hidden Ok"), "larkspire: script t.txt line 1: expected Ok hidden; it is showing");
    EXPECT_EQ(Play("# nothing yet\nexpect showing Panel/Ok"),
              "larkspire: script t.txt line 2: expected Panel/Ok showing; it is hidden");
    EXPECT_EQ(Play("expect showing Nothing"),
              "larkspire: script t.txt line 1: expect: no object is named Nothing");
    EXPECT_EQ(Play("print aim"), "larkspire: script t.txt line 1: print aim: the scene has no player");
    EXPECT_EQ(Play("wait-file /nonexistent/flag 0"),
              "larkspire: script t.txt line 1: wait-file /nonexistent/flag: not there after 0 s");
    // Printing a rect gives pixels of the image, top-left origin: y = 1080 - 100 - 100.
    EXPECT_EQ(Play("print rect Canvas/Ok"), "");
    EXPECT_EQ(out.str(), "rect Canvas/Ok 100 880 200 100\n");
}

TEST_F(ScriptPlayback, ScreenshotsNeedAHostThatTakesThem) {
    app::ScriptLoad load = app::ParseScript("wait 0\nscreenshot x.png", "t.txt");
    app::ScriptPlayer player(std::move(load.script), {scene,
                                                      feed,
                                                      [] {
                                                          return Vector2{1920, 1080};
                                                      },
                                                      {},
                                                      out});
    player.BeforeFrame(kDt);
    scene.Frame(kDt);
    player.AfterFrame();
    EXPECT_TRUE(player.failed());
    EXPECT_EQ(player.error(), "larkspire: script t.txt line 2: screenshot: nothing draws this run's frames");
}

// A headless host draws only the frames a drawing command looks at: the frame before a
// screenshot or a pixel print, and never one that only state checks follow.
TEST_F(ScriptPlayback, OnlyTheFramesADrawingCommandLooksAtAreDrawn) {
    app::ScriptLoad load = app::ParseScript("frames 1\nexpect showing Ok\nframes 1\nexpect showing "
                                            "Ok\nscreenshot a.png\nframes 1\nexpect showing Ok\nquit",
                                            "t.txt");
    ASSERT_EQ(app::FirstDrawingCommand(load.script)->line, 5);
    app::ScriptPlayer player(std::move(load.script),
                             {scene, feed,
                              [] {
                                  return Vector2{1920, 1080};
                              },
                              [](const std::string&, std::string&) { return true; }, out});
    std::vector<bool> drawn;
    while (player.running()) {
        player.BeforeFrame(kDt);
        drawn.push_back(player.DrawsThisFrame());
        scene.Frame(kDt);
        player.AfterFrame();
    }
    EXPECT_FALSE(player.failed()) << player.error();
    EXPECT_EQ(drawn, (std::vector<bool>{false, false, true, false, false}))
        << "frames: the wait, an expect, an expect and the screenshot, an expect, the quit";
    EXPECT_FALSE(app::FirstDrawingCommand(app::ParseScript("expect showing Ok\nprint rect Ok", "t").script));
}

TEST_F(ScriptPlayback, TheEndOfTheScriptOrQuitLiftsHeldFingers) {
    ASSERT_EQ(Play("down 1 0.5 0.5\nquit\nmove 1 0.6 0.5"), "");
    EXPECT_FALSE(feed.IsDown(1));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].what, 'u');
    EXPECT_EQ(seen[1].at.x, 960.0f) << "lifted where it was: the line after quit never ran";
}

// ---- The real game's session, headless ----

// Plays `text` on a fresh headless session of the real game seeded with `seed`; returns
// what it printed (or the error).
std::string PlayOnTheGame(std::uint32_t seed, const char* text) {
    larktest::HeadlessSession game({.seed = seed});
    app::GameSession& session = game.session;
    app::ScriptLoad load = app::ParseScript(text, "g.txt");
    std::ostringstream out;
    app::ScriptPlayer player(std::move(load.script), {session.scene(),
                                                      session.pointers(),
                                                      [] {
                                                          return Vector2{1280.0f, 720.0f};
                                                      },
                                                      {},
                                                      out});
    for (int i = 0; i < 5000 && player.running(); ++i) {
        player.BeforeFrame(1.0f / 60.0f);
        session.Frame(1.0f / 60.0f);
        player.AfterFrame();
    }
    session.Quit();
    return player.failed() ? player.error() : out.str();
}

// --seed makes a script's game reproducible: the same seed places the same attempts and
// plays the same shots to the same pixels; another seed places others. A session that
// ignored the seed (or a script step on real time) would differ run to run.
TEST(ScriptOnTheGame, TheSameSeedPlaysTheSameGame) {
    const char* script =
        "press Start\nwait 3\nprint balls\ndrag 0.3 0.85 0.35 0.85 0.3\npress Lie\nwait 1.1\n"
        "press Play\nwait 1.5\nprint balls\nprint aim\nwait 0.6\npress Next\nwait 0.5\nprint balls\n";
    const std::string first = PlayOnTheGame(5u, script);
    ASSERT_NE(first.find("ball WhiteBall"), std::string::npos) << first;
    EXPECT_EQ(PlayOnTheGame(5u, script), first);
    EXPECT_NE(PlayOnTheGame(6u, script), first);
}

// The whole game as the window builds it, on a memory store with the tutorial already
// seen, at 1280 x 720. Start flies to the table; a sideways drag on the cloth turns the
// aim; Lie then shows Play; the balls print where the camera sees them.
TEST(ScriptOnTheGame, AScriptPlaysTheRealSession) {
    larktest::HeadlessSession game({.seed = 11u});
    app::GameSession& session = game.session;

    app::ScriptLoad load = app::ParseScript("press Play   # not at home\n", "g.txt");
    std::ostringstream out;
    auto size = [] { return Vector2{1280.0f, 720.0f}; };
    {
        app::ScriptPlayer refused(std::move(load.script),
                                  {session.scene(), session.pointers(), size, {}, out});
        refused.BeforeFrame(1.0f / 60.0f);
        EXPECT_EQ(
            refused.error(),
            "larkspire: script g.txt line 1: press Play: the button is not showing or cannot be pressed");
    }

    load = app::ParseScript(
        "press Start\nwait 3\nexpect showing Lie\nexpect hidden Play\nprint aim\n"
        "drag 0.3 0.85 0.6 0.85 0.5\nwait 0.1\nprint aim\nprint balls\n"
        "press Lie\nwait 1.2\nexpect showing Play\npress Home\nwait 3\nexpect showing Start\n",
        "g.txt");
    ASSERT_EQ(load.error, "");
    app::ScriptPlayer player(std::move(load.script), {session.scene(), session.pointers(), size, {}, out});
    for (int i = 0; i < 2000 && player.running(); ++i) {
        player.BeforeFrame(1.0f / 60.0f);
        session.Frame(1.0f / 60.0f);
        player.AfterFrame();
    }
    ASSERT_FALSE(player.failed()) << player.error();
    ASSERT_FALSE(player.running());

    std::istringstream lines(out.str());
    std::vector<float> aims;
    bool white = false;
    for (std::string word; lines >> word;) {
        if (word == "aim") {
            float a = 0;
            lines >> a;
            aims.push_back(a);
        } else if (word == "ball") {
            std::string name;
            float x = 0, y = 0, r = 0;
            lines >> name >> x >> y >> r;
            if (name == "WhiteBall") {
                white = true;
                // Behind the cue ball it sits on the screen's middle column, below the
                // middle, and is several pixels across: a print in engine (bottom-up)
                // coordinates would put it above the middle.
                EXPECT_NEAR(x, 640.0f, 64.0f);
                EXPECT_GT(y, 360.0f);
                EXPECT_GT(r, 4.0f);
            }
        }
    }
    ASSERT_EQ(aims.size(), 2u) << out.str();
    // 384 pixels of drag standing turn the aim by several degrees; a drag that never
    // reached the player (or reached the UI instead) leaves it where it was.
    EXPECT_GT(std::abs(aims[1] - aims[0]), 2.0f) << out.str();
    EXPECT_TRUE(white) << out.str();
    session.Quit();
}

} // namespace

namespace {

// `print window` reads the last strike's window: refused before any strike (and while
// the search still runs), then the player's own window and fall, in degrees. An aim
// left on the object ball's centre (no drag) cuts too little, so it falls thick or
// inside, never thin.
TEST(ScriptOnTheGame, PrintWindowGivesTheLastStrikesWindowAndWhereItFell) {
    platform::MemorySaveStore store;
    store.Save(Veltrane::Snooker::GameController::kTutorialKey, true);
    platform::LocalGameServices services(store, {scenes::RatingUIData::kLeaderboard});
    platform::HeadlessOsServices os;
    platform::HeadlessNotifications notes;
    app::Options options;
    options.seed = 23u;
    app::GameSession session(options, {store, services, os, notes});
    session.Fit(1280, 720);
    session.Start();
    auto play = [&](const char* text) {
        app::ScriptLoad load = app::ParseScript(text, "w.txt");
        std::ostringstream out;
        app::ScriptPlayer player(std::move(load.script), {session.scene(),
                                                          session.pointers(),
                                                          [] {
                                                              return Vector2{1280.0f, 720.0f};
                                                          },
                                                          {},
                                                          out});
        for (int i = 0; i < 3000 && player.running(); ++i) {
            player.BeforeFrame(1.0f / 60.0f);
            session.Frame(1.0f / 60.0f);
            player.AfterFrame();
        }
        return player.failed() ? player.error() : out.str();
    };
    const std::string refused = "larkspire: script w.txt line 3: print window: no window yet; strike with "
                                "Play and wait a few frames while it is found";
    EXPECT_EQ(play("press Start\nwait 3\nprint window\n"), refused);
    const Veltrane::Snooker::PlayerController& p = *session.game().game.player;
    for (int shot = 0; shot < 3; ++shot) {
        SCOPED_TRACE(shot);
        const std::string out =
            play(shot == 0 ? "press Lie\nwait 1.2\npress Play\nwait 1\nprint window\n"
                           : "wait 1.2\npress Next\nwait 0.5\npress Lie\nwait 1.2\npress Play\n"
                             "wait 1\nprint window\n");
        std::istringstream line(out);
        std::string word, side;
        float lower = 1, upper = -1, width = -1, outside = -1;
        line >> word >> lower >> upper >> width >> side >> outside;
        ASSERT_EQ(word, "window") << out;
        ASSERT_TRUE(p.HasWindow());
        EXPECT_EQ(lower, p.LastWindow().Lower) << "the edges read back exactly";
        EXPECT_EQ(upper, p.LastWindow().Upper);
        EXPECT_EQ(width, p.LastWindow().Width());
        EXPECT_EQ(outside, p.LastWindowFall().Outside);
        EXPECT_LE(lower, 0.0f);
        EXPECT_GE(upper, 0.0f);
        EXPECT_TRUE(side == "thick" || side == "inside") << out;
        EXPECT_EQ(side == "inside", outside == 0.0f) << out;
    }
    session.Quit();
}

} // namespace
