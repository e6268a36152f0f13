// A seeded auto-player that plays whole games as a player would: it picks the setting
// with the home screen's selector arrows, presses Start, turns the aim with sideways
// drags on the cloth, presses Lie, fine-aims down on the shot, presses Play and Next,
// and reads the result panel. Everything reaches the game through the pointer feed
// (drags and clicks); the game's state is only read, to know where to aim and what
// happened. One line per shot and the result's figures go to `out`.
//
//   app::AutoPlayer player(options.autoplay, seed, {scene, pointers, game, screenSize, std::cout});
//   while (player.running()) {
//       player.BeforeFrame(dt);   // the inputs of this frame
//       scene.Frame(dt);
//       player.AfterFrame();      // reads what the frame did
//   }
//   if (player.failed()) print player.error();
//
// The aim is the potting aim plus an error drawn for each shot from a normal
// distribution of spread options.aimErrorDegrees; with 0 the aim is the potting aim
// to within a ten-thousandth of a degree (in the cheat mode the Cheat button snaps it
// exactly), so every shot grades Good. On a first start the tutorial shows: the
// auto-player follows it as a new player would (its buttons, then the control each
// step points at) until it closes, and then plays the game it was asked for.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <string>

#include "app/options.h"
#include "app/windowed.h"
#include "engine/math.h"
#include "engine/scene.h"
#include "platform/pointer_feed.h"

namespace app {

struct AutoplayHost {
    engine::Scene& scene;
    platform::PointerFeed& pointers;
    WindowedGame& game;
    std::function<engine::Vector2()> screenSize; // pixels
    std::ostream& out;
};

// What one shot came to, as the screen shows it.
struct AutoplayShot {
    int number = 0;
    std::string objectBall, pocket;
    float cutAngle = 0.0f;   // the cut the pot needs, degrees
    float aimError = 0.0f;   // drawn for this shot, degrees
    std::string differences; // the pop-ups' texts: ball, aim, pot
    std::string grade;       // Good, Ok or Miss
    bool potted = false;
};

class AutoPlayer {
public:
    AutoPlayer(const AutoplayOptions& options, std::uint32_t seed, AutoplayHost host);

    void BeforeFrame(float dt);
    void AfterFrame();

    bool running() const { return m_Phase != Phase::Done && m_Phase != Phase::Failed; }
    bool failed() const { return m_Phase == Phase::Failed; }
    // "larkspire: autoplay: what" once failed.
    const std::string& error() const { return m_Error; }
    const std::vector<AutoplayShot>& shots() const { return m_Shots; }

private:
    enum class Phase {
        Home,     // the home panel opens
        Tutorial, // a first start's tutorial, followed step by step to its end
        Choose,   // the selectors step to the setting
        Start,    // Start pressed; the flight to the table
        Stand,    // coarse aim standing, then Lie
        Down,     // down on the shot: Play shows, fine aim, then Play
        Played,   // the strike's figures, then Next or the result
        Result,   // the result panel opens
        Done,
        Failed
    };
    struct Drag {
        engine::Vector2 from{}, to{};
        int steps = 0, step = -1; // -1: not pressed yet
    };

    void Fail(const std::string& what);
    void Enter(Phase phase);
    bool Click(engine::Button* button, const char* what);
    bool ChooseStep(); // one selector step; false when all are set
    void TutorialStep();
    bool StartDrag(float pixels);
    bool StepDrag(); // true while a drag is in progress
    float AimResidual() const;
    void RecordShot();
    void PrintResult();

    AutoplayOptions m_Options;
    AutoplayHost m_Host;
    std::mt19937 m_Random;
    Phase m_Phase = Phase::Home;
    std::string m_Error;
    float m_PhaseTime = 0.0f; // game seconds in this phase
    int m_Settle = 0;         // frames to let the game show what the last input did
    int m_Corrections = 0;
    bool m_Pressed = false; // this phase's button is pressed
    std::optional<Drag> m_Drag;
    float m_AimError = 0.0f;
    int m_BallsInGame = 0;
    std::vector<AutoplayShot> m_Shots;
};

} // namespace app
