// Rect layout in canvas units and the canvas scale (rules in rect_transform.h).
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/animator.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui/upright_layout.h"

namespace engine {

// ---- RectTransform ------------------------------------------------------------------

Canvas* RectTransform::rootCanvas() const {
    Canvas* root = nullptr;
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        if (Canvas* c = o->GetComponent<Canvas>()) root = c;
    return root;
}

float RectTransform::canvasScale() const {
    const Canvas* c = rootCanvas();
    return c ? c->scaleFactor() : 1.0f;
}

Rect RectTransform::ParentCanvasRect() const {
    const GameObject& self = gameObject();
    if (const Canvas* c = self.GetComponent<Canvas>(); c && c->isRootCanvas()) {
        const Vector2 s = c->canvasSize();
        return {0.0f, 0.0f, s.x, s.y};
    }
    const GameObject* parent = self.parent();
    if (!parent) return {};
    if (const auto* prt = parent->GetComponent<RectTransform>()) return prt->canvasRect();
    if (const Canvas* c = parent->GetComponent<Canvas>(); c && c->isRootCanvas()) {
        const Vector2 s = c->canvasSize();
        return {0.0f, 0.0f, s.x, s.y};
    }
    return {};
}

namespace {
// The rect of a child laid out in parent by its anchors, size and pivot.
Rect LaidOut(const RectTransform& rt, const Rect& parent) {
    const Vector2 boxMin{parent.x + parent.width * rt.anchorMin.x, parent.y + parent.height * rt.anchorMin.y};
    const Vector2 boxMax{parent.x + parent.width * rt.anchorMax.x, parent.y + parent.height * rt.anchorMax.y};
    const Vector2 size{boxMax.x - boxMin.x + rt.sizeDelta.x, boxMax.y - boxMin.y + rt.sizeDelta.y};
    const Vector2 pivotAt{boxMin.x + (boxMax.x - boxMin.x) * rt.pivot.x + rt.anchoredPosition.x,
                          boxMin.y + (boxMax.y - boxMin.y) * rt.pivot.y + rt.anchoredPosition.y};
    return {pivotAt.x - size.x * rt.pivot.x, pivotAt.y - size.y * rt.pivot.y, size.x, size.y};
}
} // namespace

Rect RectTransform::LaidOutIn(const Rect& parent) const {
    return LaidOut(*this, parent);
}

Rect RectTransform::canvasRect() const {
    // ParentCanvasRect of each parent in turn, unrolled: one walk up to where the rects
    // start (a root canvas, or nothing), then the layouts back down. The renderer asks
    // this of every drawn object and of its parents; recursion made that quadratic in
    // the depth. Deeper chains than the buffer take the recursive form.
    constexpr int kDepth = 32;
    std::array<const RectTransform*, kDepth> chain{};
    int n = 0;
    const RectTransform* rt = this;
    Rect base{};
    for (;;) {
        const GameObject& o = rt->gameObject();
        // A root canvas's own rect is the whole canvas, whatever its fields say.
        if (const Canvas* c = o.GetComponent<Canvas>(); c && c->isRootCanvas()) {
            const Vector2 s = c->canvasSize();
            base = {0.0f, 0.0f, s.x, s.y};
            break;
        }
        if (n == kDepth) {
            base = rt->ParentCanvasRect();
            base = LaidOut(*rt, base);
            break;
        }
        chain[static_cast<std::size_t>(n++)] = rt;
        const GameObject* parent = o.parent();
        if (!parent) break;
        if (const auto* prt = parent->GetComponent<RectTransform>()) {
            rt = prt;
            continue;
        }
        if (const Canvas* c = parent->GetComponent<Canvas>(); c && c->isRootCanvas()) {
            const Vector2 s = c->canvasSize();
            base = {0.0f, 0.0f, s.x, s.y};
        }
        break;
    }
    for (int i = n - 1; i >= 0; --i)
        base = LaidOut(*chain[static_cast<std::size_t>(i)], base);
    return base;
}

Rect RectTransform::rect() const {
    const Rect r = canvasRect();
    return {-r.width * pivot.x, -r.height * pivot.y, r.width, r.height};
}

Vector2 RectTransform::pivotPosition() const {
    const Rect r = canvasRect();
    return {r.x + r.width * pivot.x, r.y + r.height * pivot.y};
}

Rect RectTransform::screenRect() const {
    const Rect r = canvasRect();
    const float s = canvasScale();
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

Vector2 RectTransform::posedOffset() const {
    Vector2 sum{};
    bool any = false;
    for (const GameObject* o = &gameObject(); o; o = o->parent()) {
        if (const auto* anim = o->GetComponent<Animator>()) {
            const auto& pose = anim->pose();
            if (auto it = pose.find(kPoseOffsetX); it != pose.end()) sum.x += it->second, any = true;
            if (auto it = pose.find(kPoseOffsetY); it != pose.end()) sum.y += it->second, any = true;
        }
    }
    if (!any) return {};
    const float s = canvasScale();
    return {sum.x * s, sum.y * s};
}

// screenRect() moved by posedOffset(), operation for operation, with one walk up for
// what both need (the root canvas, the poses' offsets) instead of three: the renderer
// asks this of every drawn object and of its scaled and masking parents.
Rect RectTransform::posedScreenRect() const {
    const Canvas* root = nullptr;
    Vector2 sum{};
    bool any = false;
    for (const GameObject* o = &gameObject(); o; o = o->parent()) {
        if (const Canvas* c = o->GetComponent<Canvas>()) root = c;
        if (const auto* anim = o->GetComponent<Animator>()) {
            const auto& pose = anim->pose();
            if (pose.empty()) continue;
            if (auto it = pose.find(kPoseOffsetX); it != pose.end()) sum.x += it->second, any = true;
            if (auto it = pose.find(kPoseOffsetY); it != pose.end()) sum.y += it->second, any = true;
        }
    }
    const float s = root ? root->scaleFactor() : 1.0f;
    const Rect c = canvasRect();
    Rect r{c.x * s, c.y * s, c.width * s, c.height * s};
    const Vector2 d = any ? Vector2{sum.x * s, sum.y * s} : Vector2{};
    r.x += d.x, r.y += d.y;
    return r;
}

ScreenAffine ScreenAffine::Inverse() const {
    const float det = a * d - b * c;
    if (det == 0.0f || !std::isfinite(det)) return {};
    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

ScreenAffine ScreenAffine::TurnAbout(Vector2 pivot, Quaternion rotation) {
    // The turned screen axes, as the engine rotates vectors: no sign convention of our own.
    const Vector3 ex = rotation * Vector3{1.0f, 0.0f, 0.0f};
    const Vector3 ey = rotation * Vector3{0.0f, 1.0f, 0.0f};
    ScreenAffine m{ex.x, ex.y, ey.x, ey.y, 0.0f, 0.0f};
    const Vector2 moved = m.Apply(pivot);
    m.tx = pivot.x - moved.x, m.ty = pivot.y - moved.y;
    return m;
}

ScreenAffine RectTransform::ScreenTurn() const {
    ScreenAffine m;
    for (const GameObject* o = &gameObject(); o; o = o->parent()) {
        const Quaternion q = o->transform().localRotation();
        if (q.x == 0.0f && q.y == 0.0f && q.z == 0.0f) continue;
        const auto* rt = o->GetComponent<RectTransform>();
        if (!rt) continue; // a plain object above the UI has no pivot to turn about
        const Rect r = rt->posedScreenRect();
        const Vector2 pivot{r.x + r.width * rt->pivot.x, r.y + r.height * rt->pivot.y};
        m = ScreenAffine::TurnAbout(pivot, q).After(m);
    }
    return m;
}

bool RectTransform::PosedContains(Vector2 screen) const {
    const ScreenAffine turn = ScreenTurn();
    return posedScreenRect().Contains(turn.identity() ? screen : turn.Inverse().Apply(screen));
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screen, Vector2& local) const {
    const Canvas* c = rootCanvas();
    if (!c) return false;
    const float s = c->scaleFactor();
    if (!(s > 0.0f)) return false;
    local = screen / s - pivotPosition();
    return true;
}

// ---- Canvas -------------------------------------------------------------------------

bool Canvas::isRootCanvas() const {
    const GameObject* parent = gameObject().parent();
    return !parent || !parent->GetComponentInParent<Canvas>(true);
}

const Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    for (const GameObject* o = gameObject().parent(); o; o = o->parent())
        if (Canvas* c = o->GetComponent<Canvas>()) root = c;
    return root;
}

float Canvas::scaleFactor() const {
    if (!isRootCanvas()) return rootCanvas()->scaleFactor();
    if (scaleMode == ScaleMode::ConstantPixelSize)
        return constantScaleFactor > 0.0f ? constantScaleFactor : 1.0f;
    if (!(referenceResolution.x > 0.0f && referenceResolution.y > 0.0f && screenSize.x > 0.0f &&
          screenSize.y > 0.0f)) {
        Debug::LogWarning("canvas reference resolution and screen size must be positive", *this);
        return 1.0f;
    }
    if (fitTurnedReference) {
        const bool turned = portrait() != (referenceResolution.y > referenceResolution.x);
        const Vector2 ref =
            turned ? Vector2{referenceResolution.y, referenceResolution.x} : referenceResolution;
        return std::min(screenSize.x / ref.x, screenSize.y / ref.y);
    }
    const float byWidth = screenSize.x / referenceResolution.x;
    const float byHeight = screenSize.y / referenceResolution.y;
    const float match = mathf::Clamp01(matchWidthOrHeight);
    // The ends exactly, so a 1920-wide screen at a 1920 reference is scale 1, not 1 +- ulp.
    if (match == 0.0f) return byWidth;
    if (match == 1.0f) return byHeight;
    return std::exp2(std::log2(byWidth) * (1.0f - match) + std::log2(byHeight) * match);
}

Vector2 Canvas::canvasSize() const {
    const Canvas* root = rootCanvas();
    const float s = root->scaleFactor();
    return {root->screenSize.x / s, root->screenSize.y / s};
}

bool Canvas::portrait() const {
    const Vector2 s = rootCanvas()->screenSize;
    return s.y > s.x;
}

void Canvas::SetScreenSize(const Scene& scene, Vector2 pixels) {
    for (Canvas* c : scene.FindAll<Canvas>(true))
        c->screenSize = pixels;
    for (UprightLayout* layout : scene.FindAll<UprightLayout>(true))
        layout->Apply();
}

} // namespace engine
