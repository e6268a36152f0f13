// PhysicalBall: the rendered ball behind a simulated Ball, and the only code that
// writes a ball's scene position. The spawner places it, the replay moves it each
// fixed tick, and a simulated ball reads its position back before every shot.
//
//   physical->SetBallPoistionPhysically({x, 0, y}); // follow the replay
//   physical->PhysicalBallGoal();                   // potted: sink along DropCurve
//
// Once potted, the ball keeps following its replayed path while it sinks for 0.1 s,
// then stays where the drop left it; a sinking ball that leaves ±180.8 × ±91.9 hides
// its object. ResetPhysicalBall ends the drop.
#pragma once

#include <memory>

#include "engine/audio.h"
#include "engine/curve.h"
#include "engine/math.h"
#include "engine/object.h"
#include "simulation/named_sound_player.h"

namespace Veltrane::Snooker::Physic {

class PhysicalBall : public engine::Cloneable<PhysicalBall> {
public:
    // The rendered ball; its transform is the ball's scene position. Scene data.
    engine::GameObject* ThisBallGameObject = nullptr;
    // Depth below the bed by drop time, for times 0 to 0.1 s. Scene data.
    engine::AnimationCurve DropCurve;
    // Plays the named sounds; optional (a silent table has none).
    NamedSoundPlayer* AC = nullptr;
    // The ball's own source for its collision click, and the click. Optional.
    engine::AudioSource* As = nullptr;
    std::shared_ptr<const engine::AudioClip> Collision;

    // Places the ball, or, once potted, continues its drop (see the file comment).
    void SetBallPoistionPhysically(engine::Vector3 Position);
    // x in [−180.8, 180.8] and z in [−91.9, 91.9], edges included.
    static bool CheckPosition(engine::Vector3 Position);
    void ResetPhysicalBall();
    // The scene position as the table point (x, z).
    engine::Vector2 GetVector2Position() const;
    // Marks the ball potted, so the next positions sink it, and plays "Pocket" when
    // the drop starts. The replay calls this on every tick while the ball lies in a
    // pocket; sounding each time would restart the clip every tick, a stutter on every
    // pot, so it sounds once per drop (until ResetPhysicalBall).
    void PhysicalBallGoal();
    // The source's clip becomes Collision, played from its start.
    void PlayCollisionClip();

    // Potted in the replay (dropping, or sunk once the drop time reached 0.1 s).
    bool IsDropping() const { return Goal; }
    float DropTime() const { return BallDropTime; }

private:
    bool Goal = false;
    float BallDropTime = 0.0f;
};

} // namespace Veltrane::Snooker::Physic
