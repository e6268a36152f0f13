// The fast twin of the plain UI walk (WalkUi with Place, PlaceTurned and the graphic's
// own queries, each walking up from every graphic through its parents): one walk from
// each root canvas down that carries what the parents contribute, so that each object
// is looked at once a frame instead of once per object below it. DrawListsTopDown.*
// (draw_lists_test.cpp) proves that Build gives BuildPlain's lists bit for bit, on a
// table of scenes (scaled, posed, masked, nested, turned, grouped) and on the game's
// own screen, and that the lists follow every change made between two frames.
//
// Every value is computed by the same operations in the same order as the plain walk:
// the parents' offsets, pivot scales, pose alphas, masks and canvas-group alphas sit on
// stacks, innermost last, and each object folds them innermost first as the plain walk
// meets them. Nothing is kept between frames, so there is nothing to invalidate. A
// turned subtree is rare and takes the plain placement.
#include <algorithm>

#include "engine/animator.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask.h"
#include "render/draw_lists.h"

namespace render {

DrawLists::UiNode DrawLists::Enter(const engine::GameObject& o, const UiNode* parent) {
    // 1. Rect and canvas, as canvasRect and canvasScale find them.
    UiNode n;
    n.object = &o;
    n.rt = o.GetComponent<engine::RectTransform>();
    const engine::Canvas* canvas = o.GetComponent<engine::Canvas>();
    const bool canvasAbove = parent && parent->canvasOnOrAbove;
    n.canvasOnOrAbove = canvasAbove || canvas;
    n.rootCanvas = canvas && !canvasAbove;
    if (n.rootCanvas) {
        const engine::Vector2 s = canvas->canvasSize();
        n.fullCanvas = {0.0f, 0.0f, s.x, s.y};
    }
    if (parent && parent->outerCanvas) {
        n.outerCanvas = parent->outerCanvas;
        n.canvasScale = parent->canvasScale;
    } else if (canvas) {
        n.outerCanvas = canvas;
        n.canvasScale = canvas->scaleFactor();
    }
    if (n.rt) {
        if (n.rootCanvas) {
            n.canvasRect = n.fullCanvas; // whatever its own fields say
        } else {
            engine::Rect base{};
            if (parent)
                base = parent->rt ? parent->canvasRect : parent->rootCanvas ? parent->fullCanvas : base;
            n.canvasRect = n.rt->LaidOutIn(base);
        }
    }
    // 2. The animated offsets, then the posed rect.
    const engine::Animator* anim = o.GetComponent<engine::Animator>();
    if (anim && !anim->pose().empty()) {
        const auto& pose = anim->pose();
        PosedOffset e{.x = 0.0f, .y = 0.0f, .hasX = false, .hasY = false};
        if (auto it = pose.find(engine::kPoseOffsetX); it != pose.end()) e.x = it->second, e.hasX = true;
        if (auto it = pose.find(engine::kPoseOffsetY); it != pose.end()) e.y = it->second, e.hasY = true;
        if (e.hasX || e.hasY) m_OffsetStack.push_back(e);
    }
    n.offsets = m_OffsetStack.size();
    if (n.rt) {
        engine::Vector2 sum{};
        bool any = false;
        for (std::size_t i = n.offsets; i-- > 0;) {
            const PosedOffset& e = m_OffsetStack[i];
            if (e.hasX) sum.x += e.x, any = true;
            if (e.hasY) sum.y += e.y, any = true;
        }
        const float s = n.canvasScale;
        const engine::Rect c = n.canvasRect;
        engine::Rect r{c.x * s, c.y * s, c.width * s, c.height * s};
        const engine::Vector2 d = any ? engine::Vector2{sum.x * s, sum.y * s} : engine::Vector2{};
        r.x += d.x, r.y += d.y;
        n.posed = r;
    }
    // 3. The transform's and the pose's scale about the pivot, and the pose's alpha. An
    // alpha of exactly 1 is left off: multiplying by it changes no value.
    const engine::Vector3 ls = o.transform().localScale();
    float sx = ls.x, sy = ls.y;
    if (anim) {
        const float pose = anim->GetPoseValue("scale", 1.0f);
        sx *= pose, sy *= pose;
        if (const float a = anim->GetPoseValue("alpha", 1.0f); a != 1.0f) m_AlphaStack.push_back(a);
    }
    n.alphas = m_AlphaStack.size();
    if (n.rt && (sx != 1.0f || sy != 1.0f)) {
        const engine::Rect pr = n.posed;
        m_ScaleStack.push_back({.px = pr.x + pr.width * n.rt->pivot.x,
                                .py = pr.y + pr.height * n.rt->pivot.y,
                                .sx = sx,
                                .sy = sy});
    }
    n.scales = m_ScaleStack.size();
    // 4. Its mask, as drawn (scaled), and its canvas groups nearest last, in the order
    // the plain walk multiplies them.
    const auto* mask = o.GetComponent<engine::RectMask2D>();
    if (mask && mask->enabled() && n.rt) m_MaskStack.push_back(ScaledTopDown(n.posed, n.scales, nullptr));
    n.masks = m_MaskStack.size();
    const std::size_t groupsBefore = m_GroupStack.size();
    o.ForEachComponent<const engine::CanvasGroup>([&](const engine::CanvasGroup& g) {
        if (g.enabled())
            m_GroupStack.push_back(
                {.alpha = g.alpha, .ignoreParentGroups = g.ignoreParentGroups, .object = &o});
    });
    std::reverse(m_GroupStack.begin() + static_cast<std::ptrdiff_t>(groupsBefore), m_GroupStack.end());
    n.groups = m_GroupStack.size();
    // 5. Turned: it or a parent with a rect.
    const engine::Quaternion q = o.transform().localRotation();
    n.turned = (parent && parent->turned) || (n.rt && (q.x != 0.0f || q.y != 0.0f || q.z != 0.0f));
    return n;
}

void DrawLists::Leave(const UiNode& parent) {
    // Shrinking keeps the storage: no allocation.
    m_OffsetStack.resize(parent.offsets);
    m_ScaleStack.resize(parent.scales);
    m_AlphaStack.resize(parent.alphas);
    m_MaskStack.resize(parent.masks);
    m_GroupStack.resize(parent.groups);
}

engine::Rect DrawLists::ScaledTopDown(const engine::Rect& posed, std::size_t scales, float* scaleY) const {
    float x0 = posed.x, y0 = posed.y, x1 = posed.x + posed.width, y1 = posed.y + posed.height;
    for (std::size_t i = scales; i-- > 0;) {
        const PivotScale& e = m_ScaleStack[i];
        x0 = e.px + (x0 - e.px) * e.sx, x1 = e.px + (x1 - e.px) * e.sx;
        y0 = e.py + (y0 - e.py) * e.sy, y1 = e.py + (y1 - e.py) * e.sy;
        if (scaleY) *scaleY *= e.sy;
    }
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    return engine::Rect{x0, y0, x1 - x0, y1 - y0};
}

DrawLists::Placement DrawLists::PlaceTopDown(const UiNode& node) const {
    Placement p{};
    p.scaleY = 1.0f, p.alpha = 1.0f;
    const engine::Rect r = ScaledTopDown(node.posed, node.scales, &p.scaleY);
    for (std::size_t i = node.alphas; i-- > 0;)
        p.alpha *= m_AlphaStack[i];
    p.x0 = r.x, p.y0 = r.y, p.x1 = r.x + r.width, p.y1 = r.y + r.height;
    engine::Rect clip;
    for (std::size_t i = node.masks; i-- > 0;) {
        clip = p.clipped ? engine::RectMask2D::Intersect(clip, m_MaskStack[i]) : m_MaskStack[i];
        p.clipped = true;
    }
    if (p.clipped) p.cx0 = clip.x, p.cy0 = clip.y, p.cx1 = clip.x + clip.width, p.cy1 = clip.y + clip.height;
    return p;
}

float DrawLists::CombinedGroupAlpha(const UiNode& node) const {
    // Nearest first; a group that ignores its parents ends the fold after its object's.
    float alpha = 1.0f;
    const engine::GameObject* lastObject = nullptr;
    for (std::size_t i = node.groups; i-- > 0;) {
        const GroupAlpha& g = m_GroupStack[i];
        if (lastObject && g.object != lastObject) break;
        alpha *= g.alpha;
        if (g.ignoreParentGroups) lastObject = g.object;
    }
    return alpha;
}

void DrawLists::WalkUiTopDown(const engine::Canvas& root) {
    // 1. The root canvas's parents, from the top: their offsets, scales, alphas and
    // masks reach everything under it.
    m_Above.clear();
    for (const engine::GameObject* a = root.gameObject().parent(); a; a = a->parent())
        m_Above.push_back(a);
    UiNode above;
    bool any = false;
    for (auto it = m_Above.rbegin(); it != m_Above.rend(); ++it) {
        above = Enter(**it, any ? &above : nullptr);
        any = true;
    }
    // 2. The canvas and its subtree; then the stacks empty for the next root.
    WalkUiTopDown(Enter(root.gameObject(), any ? &above : nullptr));
    Leave(UiNode{});
}

void DrawLists::WalkUiTopDown(const UiNode& node) {
    // Parents before children, siblings in order: later ones are drawn on top. Below an
    // active object a child is active when its own flag says so, and every graphic here
    // is under an enabled root canvas: a graphic is drawn when it is enabled.
    const engine::GameObject& o = *node.object;
    o.ForEachComponent<const engine::Graphic>([&](const engine::Graphic& g) {
        if (g.enabled()) AddGraphic(g, &node);
    });
    for (const engine::GameObject* child : o.children()) {
        if (!child->activeSelf() || child->destroyed()) continue;
        WalkUiTopDown(Enter(*child, &node));
        Leave(node);
    }
}

} // namespace render
