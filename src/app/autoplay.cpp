// The auto-player's phases, one step a frame; see autoplay.h.
#include "app/autoplay.h"

#include <cmath>

#include "app/ui_input.h"
#include "engine/text.h"
#include "engine/ui/event_system.h"
#include "flow/game_controller.h"
#include "flow/tutorial.h"
#include "player/image_popup_ui.h"
#include "player/player_controller.h"
#include "scene/tutorial_data.h"
#include "setup/ball_spawner.h"
#include "simulation/ball.h"
#include "simulation/pocket.h"
#include "simulation/snooker_math.h"
#include "view/object_position_controller.h"
#include "widgets/scroll_ui.h"

namespace app {

namespace {

namespace Snooker = Veltrane::Snooker;
using engine::Vector2;
using SpawnMode = Snooker::BallSpawner::SpawnMode;
using SpawnCondition = Snooker::BallSpawner::SpawnConditionEnum;

// A phase that takes longer than this in game time is stuck: the longest wait a game
// has is the result's 3.5 s after the last strike.
constexpr float kPhaseLimitSeconds = 30.0f;
// Standing, the aim is brought this close before getting down, where a drag turns it
// about 17 times more finely.
constexpr float kStandToleranceDegrees = 0.5f;
// Down on the shot the aim is brought this close to the wanted one: far finer than
// the Good band (2 % of a contact, about a degree of cut on a long pot).
constexpr float kDownToleranceDegrees = 1e-4f;
constexpr int kMaxCorrections = 12; // drags per stage; the second normally suffices
constexpr int kDragFrames = 8;      // a drag is spread over frames, as a hand's is
// After a tutorial step's press, its next overlay opens; a sixth of a second.
constexpr int kTutorialSettleFrames = 10;

float Wrap180(float degrees) {
    while (degrees > 180.0f)
        degrees -= 360.0f;
    while (degrees <= -180.0f)
        degrees += 360.0f;
    return degrees;
}

// A normal draw (the polar method) from the auto-player's own generator, so the game's
// generator gives the same attempts as it would to a player.
float NormalDraw(std::mt19937& random, float spread) {
    if (spread == 0.0f) return 0.0f;
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    for (;;) {
        const double u = uniform(random), v = uniform(random);
        const double s = u * u + v * v;
        if (s > 0.0 && s < 1.0) return static_cast<float>(spread * u * std::sqrt(-2.0 * std::log(s) / s));
    }
}

const char* GradeName(Snooker::PopupMode mode) {
    switch (mode) {
    case Snooker::PopupMode::Green:
        return "Good";
    case Snooker::PopupMode::Yellow:
        return "Ok";
    default:
        return "Miss";
    }
}

int IndexOf(const std::vector<std::string>& names, const std::string& name) {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

} // namespace

AutoPlayer::AutoPlayer(const AutoplayOptions& options, std::uint32_t seed, AutoplayHost host)
    : m_Options(options), m_Host(host), m_Random(seed) {
    // A length or a shot that the rating mode does not allow asks for the normal mode.
    if (!m_Options.mode &&
        ((m_Options.balls && *m_Options.balls != 20) || (m_Options.shot && *m_Options.shot != "Default")))
        m_Options.mode = "Normal";
}

void AutoPlayer::Fail(const std::string& what) {
    m_Phase = Phase::Failed;
    m_Error = "larkspire: autoplay: " + what;
    m_Host.pointers.UpAll();
}

void AutoPlayer::Enter(Phase phase) {
    m_Phase = phase;
    m_PhaseTime = 0.0f;
    m_Pressed = false;
    m_Corrections = 0;
}

bool AutoPlayer::Click(engine::Button* button, const char* what) {
    if (!button || !ButtonShowing(*button)) return false;
    std::string why;
    if (!ClickButton(m_Host.pointers, *button, what, why)) {
        // Something lies over it for now (a panel still sliding away); a phase that
        // never gets through says so when it times out.
        m_Error = why;
        return false;
    }
    return true;
}

bool AutoPlayer::ChooseStep() {
    scenes::FlowScene& f = m_Host.game.flow;
    struct Want {
        scenes::SelectorParts* selector;
        int index; // -1: keep what it shows
        const char* what;
    };
    int balls = -1, target = -1, shot = -1;
    if (m_Options.balls) balls = IndexOf({"20", "30", "50", "100"}, std::to_string(*m_Options.balls));
    if (m_Options.target)
        for (int i = 0; i < static_cast<int>(f.ballPosition.choices.size()); ++i)
            if (Snooker::Name(Snooker::GameController::SpawnModeOf(i)) == *m_Options.target) target = i;
    if (m_Options.shot)
        for (int i = 0; i < static_cast<int>(f.ballType.choices.size()); ++i)
            if (Snooker::Name(Snooker::GameController::SpawnConditionOf(i)) == *m_Options.shot) shot = i;
    const bool rating = m_Options.mode ? *m_Options.mode == "Rating"
                                       : f.controller->CurrentGameMode == Snooker::GameMode::Rating;
    // The mode first: in the rating mode the length and shot selectors give way to
    // fixed texts.
    const Want wants[] = {
        {&f.mode, m_Options.mode ? IndexOf(AutoplayModeNames(), *m_Options.mode) : -1, "mode"},
        {&f.ballPosition, target, "ball position"},
        {&f.maxBalls, rating ? -1 : balls, "length"},
        {&f.ballType, rating ? -1 : shot, "shot"},
    };
    for (const Want& w : wants) {
        if (w.index < 0) continue;
        Snooker::ScrollUI* s = w.selector->scroll;
        const bool settled =
            s->CurrentPivotNumber == s->TargetPivotNumber && std::fabs(s->DistanceToPivot()) < 0.5f;
        if (!settled) return true; // still gliding: its pivot is not final yet
        if (s->CurrentPivotNumber == w.index) continue;
        engine::Button* arrow = w.index < s->CurrentPivotNumber ? w.selector->up : w.selector->down;
        if (Click(arrow, w.what)) m_Settle = 2;
        return true;
    }
    return false;
}

bool AutoPlayer::StartDrag(float pixels) {
    const Vector2 size = m_Host.screenSize();
    const float limit = 0.6f * size.x;
    pixels = std::fmax(-limit, std::fmin(limit, pixels));
    const engine::EventSystem* es = engine::EventSystem::current();
    // A band of bare table: the whole path must stay off the UI, whose controls would
    // take the touch instead of the aim.
    for (const float row : {0.45f, 0.55f, 0.35f, 0.65f, 0.25f, 0.75f, 0.5f, 0.4f, 0.6f}) {
        const Vector2 from{0.5f * size.x - 0.5f * pixels, row * size.y};
        const Vector2 to{from.x + pixels, from.y};
        bool clear = true;
        for (int i = 0; i <= 16 && clear; ++i) {
            const Vector2 at = from + (to - from) * (static_cast<float>(i) / 16.0f);
            clear = !(es && es->RaycastTop(at));
        }
        if (!clear) continue;
        m_Drag = Drag{.from = from, .to = to, .steps = kDragFrames, .step = -1};
        ++m_Corrections;
        return true;
    }
    return false;
}

bool AutoPlayer::StepDrag() {
    if (!m_Drag) return false;
    Drag& d = *m_Drag;
    platform::PointerFeed& feed = m_Host.pointers;
    if (d.step < 0) {
        feed.Down(0, d.from); // the touch has a frame of its own, as a real one would
        d.step = 0;
        return true;
    }
    ++d.step;
    feed.Move(0, d.from + (d.to - d.from) * (static_cast<float>(d.step) / static_cast<float>(d.steps)));
    if (d.step == d.steps) {
        feed.Up(0, d.to);
        m_Drag.reset();
        m_Settle = 1; // the aim the player controller computes after the lift
    }
    return true;
}

float AutoPlayer::AimResidual() const {
    const Snooker::PlayerController* p = m_Host.game.game.player;
    return Wrap180(p->RealAimAnglePlayer + m_AimError - p->CurrentAimAnglePlayer);
}

void AutoPlayer::BeforeFrame(float dt) {
    if (!running()) return;
    m_PhaseTime += dt;
    static constexpr const char* kPhaseNames[] = {"the home screen did not show Start",
                                                  "the tutorial did not come to its end",
                                                  "the home screen's selectors did not reach the setting",
                                                  "the game did not reach the aim after Start",
                                                  "the aim could not be set standing",
                                                  "the aim could not be set down on the shot",
                                                  "the strike did not come to the next ball",
                                                  "the result panel did not open"};
    if (m_PhaseTime > kPhaseLimitSeconds) {
        Fail(std::string(kPhaseNames[static_cast<int>(m_Phase)]) + " within 30 s" +
             (m_Error.empty() ? "" : " (last: " + m_Error + ")"));
        return;
    }
    if (StepDrag()) return;
    if (m_Settle > 0) {
        --m_Settle;
        return;
    }
    scenes::FlowScene& f = m_Host.game.flow;
    scenes::HudScene& h = m_Host.game.game.hud;
    Snooker::PlayerController* player = m_Host.game.game.player;
    const auto* view = m_Host.game.game.view.aimView;
    switch (m_Phase) {
    case Phase::Home:
        // The home panel opens over half a second; the tutorial of a first start steps
        // aside for the Start press, which is its first step.
        if (m_Host.game.tutorial.object && m_Host.game.tutorial.object->activeInHierarchy()) {
            Enter(Phase::Tutorial);
            return;
        }
        // A game starts only from the home view (lock mode Null), which a return home
        // reaches after the flight.
        if (m_PhaseTime >= 0.5f && ButtonShowing(*f.startButton) &&
            view->CurrentObjectLockMode() == Snooker::ObjectLockMode::Null)
            Enter(Phase::Choose);
        return;
    case Phase::Tutorial:
        TutorialStep();
        return;
    case Phase::Choose: {
        if (ChooseStep()) return;
        // What the selectors set, read back from the controller and the spawner: a
        // selector that moved without telling them would show here.
        const Snooker::GameController* gc = f.controller;
        const Snooker::BallSpawner* spawner = m_Host.game.game.spawner;
        const std::string mode = AutoplayModeNames()[static_cast<int>(gc->CurrentGameMode)];
        const int lengths[] = {20, 30, 50, 100};
        const int balls = gc->CurrentGameMode == Snooker::GameMode::Rating
                              ? 20
                              : lengths[static_cast<int>(gc->CurrentMaximumBallNumber)];
        const std::string target(Snooker::Name(spawner->CurrentSpawnMode));
        const std::string shot(Snooker::Name(gc->CurrentGameMode == Snooker::GameMode::Rating
                                                 ? SpawnCondition::Default
                                                 : spawner->CurrentSpawnConditionState));
        if ((m_Options.mode && *m_Options.mode != mode) || (m_Options.balls && *m_Options.balls != balls) ||
            (m_Options.target && *m_Options.target != target) ||
            (m_Options.shot && *m_Options.shot != shot)) {
            Fail("the home screen shows " + mode + ", " + std::to_string(balls) + " balls, " + target + ", " +
                 shot + " after its selectors were set; asked for something else");
            return;
        }
        m_BallsInGame = balls;
        m_Host.out << "autoplay: " << mode << " mode, " << balls << " balls, " << target << ", " << shot
                   << " shot, aim error " << engine::FloatToText(m_Options.aimErrorDegrees) << " deg\n";
        Enter(Phase::Start);
        return;
    }
    case Phase::Start:
        if (!m_Pressed) {
            m_Pressed = Click(f.startButton, "Start");
            return;
        }
        if (player->enabled() && view->CurrentObjectLockMode() == Snooker::ObjectLockMode::LockOnWhite &&
            ButtonShowing(*h.lieButton)) {
            Enter(Phase::Stand);
            m_AimError = NormalDraw(m_Random, m_Options.aimErrorDegrees);
            m_Settle = 1;
        }
        return;
    case Phase::Stand: {
        const float residual = AimResidual();
        if (std::fabs(residual) > kStandToleranceDegrees && m_Corrections < kMaxCorrections) {
            if (!StartDrag(residual / player->RealScreenXSenitivity() * 1920.0f))
                Fail("no bare cloth to drag on: the UI covers every row of the screen");
            return;
        }
        if (Click(h.lieButton, "Lie")) Enter(Phase::Down);
        return;
    }
    case Phase::Down: {
        if (!ButtonShowing(*h.playButton)) return; // 1 s after Lie, zoomed in
        if (f.controller->UseCheat() && !m_Pressed) {
            // The cheat mode's own button snaps the aim onto the potting aim.
            if (Click(h.cheatButton, "Cheat")) {
                m_Pressed = true;
                m_Settle = 1;
            }
            return;
        }
        const float residual = AimResidual();
        if (std::fabs(residual) > kDownToleranceDegrees && m_Corrections < kMaxCorrections) {
            if (!StartDrag(residual / player->RealScreenXSenitivity() * 1920.0f))
                Fail("no bare cloth to drag on: the UI covers every row of the screen");
            return;
        }
        if (Click(h.playButton, "Play")) Enter(Phase::Played);
        return;
    }
    case Phase::Played:
        if (static_cast<int>(m_Shots.size()) < player->BallCount) return; // AfterFrame records it
        if (player->BallCount >= m_BallsInGame) {
            Enter(Phase::Result);
            return;
        }
        if (!m_Pressed) {
            m_Pressed = Click(h.nextButton, "Next");
            return;
        }
        if (view->CurrentObjectLockMode() == Snooker::ObjectLockMode::LockOnWhite &&
            ButtonShowing(*h.lieButton)) {
            Enter(Phase::Stand);
            m_AimError = NormalDraw(m_Random, m_Options.aimErrorDegrees);
            m_Settle = 1;
        }
        return;
    case Phase::Result:
        if (ButtonShowing(*f.resultHomeButton)) {
            PrintResult();
            m_Host.pointers.UpAll();
            m_Phase = Phase::Done;
        }
        return;
    default:
        return;
    }
}

void AutoPlayer::TutorialStep() {
    const scenes::TutorialScene& t = m_Host.game.tutorial;
    if (!t.object->activeInHierarchy()) {
        m_Host.out << "autoplay: the first start's tutorial, followed to its end\n";
        Enter(Phase::Home);
        return;
    }
    // The step's own button (Next, Done) when it has one, else the control it points at.
    const auto state = t.tutorial->CurrentTutorialState;
    for (const scenes::TutorialOverlay& o : t.overlays)
        if (o.state == state && o.button && ButtonShowing(*o.button)) {
            if (Click(o.button, "the tutorial's button")) m_Settle = kTutorialSettleFrames;
            return;
        }
    scenes::FlowScene& f = m_Host.game.flow;
    scenes::HudScene& h = m_Host.game.game.hud;
    // The controls that finish the other steps, as the tutorial's wiring has them; the
    // steps not named here end by themselves.
    using State = Snooker::Tutorial::TutorialState;
    engine::Button* control = state == State::Home    ? f.startButton
                              : state == State::Stand ? h.lieButton
                              : state == State::Ghost ? h.aimStyleButton
                              : state == State::Cheat ? h.cheatButton
                              : state == State::Pot   ? h.playButton
                                                      : nullptr;
    m_Error.clear();
    if (control && Click(control, "the control the tutorial points at")) m_Settle = kTutorialSettleFrames;
    m_Error =
        "at its step " + std::to_string(static_cast<int>(state)) + (m_Error.empty() ? "" : ": " + m_Error);
}

void AutoPlayer::AfterFrame() {
    if (m_Phase == Phase::Played && static_cast<int>(m_Shots.size()) < m_Host.game.game.player->BallCount)
        RecordShot();
}

void AutoPlayer::RecordShot() {
    const Snooker::PlayerController* p = m_Host.game.game.player;
    const scenes::HudScene& h = m_Host.game.game.hud;
    const Snooker::Physic::Ball* ball = p->ObjectBall();
    const Snooker::Physic::Pocket* pocket = m_Host.game.game.spawner->TargetPocket;
    AutoplayShot s{
        .number = p->BallCount,
        .objectBall = ball ? ball->gameObject().name() : "?",
        .pocket = pocket ? pocket->gameObject().name() : "?",
        .cutAngle = Snooker::Physic::SnookerMath::RoundTo2DP(p->RealPottingAngle),
        .aimError = m_AimError,
        .differences = "ball " + h.popPercentage.text->text + ", aim " + h.popAimAngle.text->text + ", pot " +
                       h.popPotAngle.text->text,
        .grade = GradeName(h.popPercentage.popup->CurrentPopupMode),
        // The whole shot is computed at the strike; the replay only shows it.
        .potted = ball && ball->SimulationGoal,
    };
    m_Host.out << "ball " << s.number << "/" << m_BallsInGame << ": " << s.objectBall << " into " << s.pocket
               << ", cut " << engine::FloatToText(s.cutAngle) << " deg, aim error "
               << engine::FloatToText(Snooker::Physic::SnookerMath::RoundTo2DP(s.aimError)) << " deg; "
               << s.differences << "; " << s.grade << ", " << (s.potted ? "potted" : "missed") << "\n";
    m_Host.out.flush(); // a reader may follow the game as it goes
    m_Shots.push_back(std::move(s));
}

void AutoPlayer::PrintResult() {
    const scenes::HudScene& h = m_Host.game.game.hud;
    int potted = 0;
    for (const AutoplayShot& s : m_Shots)
        potted += s.potted ? 1 : 0;
    std::ostream& out = m_Host.out;
    out << "result: " << h.resultTitle->text << ": good " << h.goodPercentageText->text << " (Good "
        << h.goodCountText->text << ", Ok " << h.okCountText->text << ", Miss " << h.missCountText->text
        << " of " << h.ballCountText->text << "), average aim " << h.averageAimText->text << ", pot "
        << h.averagePotText->text << ", ball " << h.averagePercentageText->text;
    if (h.ratingLine && h.ratingLine->activeInHierarchy()) out << ", rating " << h.ratingValueText->text;
    out << "; potted " << potted << " of " << m_Shots.size() << "\n";
    out.flush();
}

} // namespace app
