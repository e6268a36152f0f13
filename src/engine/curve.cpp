// AnimationCurve evaluation (see curve.h).
#include "engine/curve.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <utility>

#include "engine/log.h"

namespace engine {
namespace {

constexpr const char* kNaNTime = "AnimationCurve: key with a NaN time ignored";

bool EarlierKey(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}

} // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : m_Keys(std::move(keys)) {
    // A NaN time would break the ordering that the binary search relies on.
    auto nan =
        std::remove_if(m_Keys.begin(), m_Keys.end(), [](const Keyframe& k) { return std::isnan(k.time); });
    if (nan != m_Keys.end()) {
        Debug::LogError(kNaNTime);
        m_Keys.erase(nan, m_Keys.end());
    }
    std::stable_sort(m_Keys.begin(), m_Keys.end(), EarlierKey);
    assert(m_Keys.size() <= static_cast<size_t>(INT_MAX) && "AnimationCurve: too many keys for an int count");
}

const Keyframe& AnimationCurve::Key(int i) const {
    assert(i >= 0 && i < KeyCount() && "AnimationCurve::Key: index out of range; check KeyCount() first");
    return m_Keys[static_cast<size_t>(i)];
}

void AnimationCurve::AddKey(Keyframe key) {
    if (std::isnan(key.time)) {
        Debug::LogError(kNaNTime);
        return;
    }
    auto at = std::upper_bound(m_Keys.begin(), m_Keys.end(), key, EarlierKey);
    m_Keys.insert(at, key);
}

float AnimationCurve::Evaluate(float t) const {
    if (m_Keys.empty()) return 0.0f;
    const Keyframe& first = m_Keys.front();
    const Keyframe& last = m_Keys.back();
    if (std::isnan(t) || t < first.time) return first.value;
    if (t >= last.time) return last.value;

    // The first key later than t; the one before it is at or before t, so the
    // segment is never empty even where keys share a time.
    auto right = std::upper_bound(m_Keys.begin(), m_Keys.end(), t,
                                  [](float time, const Keyframe& k) { return time < k.time; });
    const Keyframe& k0 = *(right - 1);
    const Keyframe& k1 = *right;
    // A key's own time gives its value as it is, whatever the tangents.
    if (t == k0.time) return k0.value;

    float dt = k1.time - k0.time;
    float s = (t - k0.time) / dt;
    float s2 = s * s;
    float s3 = s2 * s;
    // Hermite basis on [0, 1]; the tangents are per second, so scale by dt.
    float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    float h10 = s3 - 2.0f * s2 + s;
    float h01 = -2.0f * s3 + 3.0f * s2;
    float h11 = s3 - s2;
    return h00 * k0.value + h10 * (dt * k0.outTangent) + h01 * k1.value + h11 * (dt * k1.inTangent);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    float dt = t1 - t0;
    float slope = dt != 0.0f ? (v1 - v0) / dt : 0.0f;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float v) {
    return AnimationCurve({{0.0f, v, 0.0f, 0.0f}});
}

} // namespace engine
