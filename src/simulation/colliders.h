// The table's static colliders: straight cushion segments (Cushion) and the small
// jaw circles that close off the cushion ends at the pocket mouths (Jaw).
//
//   for (IStaticCollider* c : table->GetComponentsInChildren<IStaticCollider>())
//       if (c->Collide(ball)) ...   // the solver resolves through IPlaneCollider /
//                                   // ICylindricalCollider
//
// All geometry is table coordinates and scene data. Collide only tests the ball's
// current state; it is const and allocation-free, since the solver calls it for
// every ball and collider in every step.
#pragma once

#include "engine/math.h"
#include "engine/object.h"

namespace Veltrane::Snooker::Physic {

class Ball;

class IStaticCollider {
public:
    virtual ~IStaticCollider() = default;
    // The ball touches this collider now.
    virtual bool Collide(const Ball& ball) const = 0;
};

// A straight collider: the line from VertexA to VertexB that a ball's edge touches.
class IPlaneCollider : public IStaticCollider {
public:
    virtual engine::Vector2 VertexA() const = 0;
    virtual engine::Vector2 VertexB() const = 0;
    virtual engine::Vector2 PlaneVector() const = 0;
    // PlaneVector turned a quarter turn clockwise, same length; which side it points
    // to does not matter, the solver only projects on it.
    virtual engine::Vector2 NormalVector() const = 0;
};

// A round collider of radius Radius around CircleCenter.
class ICylindricalCollider : public IStaticCollider {
public:
    virtual engine::Vector2 CircleCenter() const = 0;
    virtual float Radius() const = 0;
};

class Cushion : public engine::Cloneable<Cushion>, public IPlaneCollider {
public:
    // The two ends of the cushion line (the nose).
    engine::Vector2 StartCushion{};
    engine::Vector2 EndCushion{};

    engine::Vector2 VertexA() const override { return StartCushion; }
    engine::Vector2 VertexB() const override { return EndCushion; }
    engine::Vector2 PlaneVector() const override { return StartCushion - EndCushion; }
    engine::Vector2 NormalVector() const override {
        const engine::Vector2 plane = PlaneVector();
        return engine::Vector2{plane.y, -plane.x};
    }

    // The ball's centre is within one radius of the line and its foot on the line
    // lies on the segment, ends included. Beyond either end the jaw takes over.
    bool Collide(const Ball& ball) const override;
};

class Jaw : public engine::Cloneable<Jaw>, public ICylindricalCollider {
public:
    engine::Vector2 ThisCircleCenter{};
    float ThisRadius = 0.0f;

    engine::Vector2 CircleCenter() const override { return ThisCircleCenter; }
    float Radius() const override { return ThisRadius; }

    // The centres are at most ThisRadius + the ball's radius apart.
    bool Collide(const Ball& ball) const override;
};

} // namespace Veltrane::Snooker::Physic
