// A keyframed float curve: cubic Hermite between keys, held flat outside them.
//
//   auto fade = engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 0.3f, 1.0f);
//   float alpha = fade.Evaluate(elapsed);   // 0 before 0 s, 1 after 0.3 s
//
//   engine::AnimationCurve c({{0.0f, 0.0f, 0.0f, 2.0f}, {1.0f, 1.0f, 0.5f, 0.0f}});
//
// Between two keys the curve leaves the left key with its outTangent and reaches
// the right key with its inTangent; tangents are slopes (value per second), so a
// tangent equal to the slope between the keys gives a straight line. Before the
// first key the curve is the first value, after the last key the last value; one
// key is a constant, no keys give 0. Keys at the same time make a jump: the later
// key (in the order given) holds from that time on. Evaluation is plain 32-bit
// float arithmetic in a fixed order, so it is bit-identical everywhere.
#pragma once

#include <vector>

namespace engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;  // slope arriving at this key
    float outTangent = 0.0f; // slope leaving this key

    bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys in any order; they are sorted by time (equal times keep their order).
    // Keys with a NaN time are dropped with an error in the log.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // The value at time t. A NaN t gives the first key's value.
    float Evaluate(float t) const;

    int KeyCount() const { return static_cast<int>(m_Keys.size()); }
    const Keyframe& Key(int i) const;
    // Time of the last key; 0 when there are none.
    float LastKeyTime() const { return m_Keys.empty() ? 0.0f : m_Keys.back().time; }

    // Inserts in time order, after any key at the same time. A NaN time is logged
    // and ignored.
    void AddKey(Keyframe key);

    // A straight line from (t0, v0) to (t1, v1): both tangents are the slope. With
    // t0 == t1 the tangents are 0 and the curve steps from v0 to v1 at t0.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // From (t0, v0) to (t1, v1) starting and ending flat (tangents 0).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    // One key at time 0: v at every time.
    static AnimationCurve Constant(float v);

private:
    std::vector<Keyframe> m_Keys;
};

} // namespace engine
