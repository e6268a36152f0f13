// The layout grid of template copies.
#include "view/lazy_spawn.h"

#include "engine/log.h"
#include "engine/scene.h"

namespace Veltrane::Snooker {

// The copies' pointers are not kept, so a later call cannot find or replace an earlier grid.
void LazySpawn::Spawn() {
    if (!Go) {
        engine::Debug::LogError("LazySpawn has no template: set Go to the object to copy", *this);
        return;
    }
    for (int i = 0; i < 8; ++i) {
        for (int a = 0; a >= -3; --a) {
            engine::GameObject* copy = scene().Instantiate(*Go);
            engine::Transform& t = copy->transform();
            // Both indices start at 0, so the first copy sits 0.1 above FirstSpawnPoint; from the
            // origin, i = 7 and a = -3 give (311.15, 0.1, -133.35).
            t.SetPosition({FirstSpawnPoint.x + f * static_cast<float>(i), FirstSpawnPoint.y + 0.1f,
                           FirstSpawnPoint.z + f * static_cast<float>(a)});
            t.SetRotation(engine::Quaternion::Identity());
            t.SetEulerAngles({-90.0f, 0.0f, 0.0f});
        }
    }
}

} // namespace Veltrane::Snooker
