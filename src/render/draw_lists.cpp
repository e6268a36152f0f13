// Building the draw lists from a scene's engine state, with no GL call; see draw_lists.h.
#include "render/draw_lists.h"

#include <algorithm>
#include <cmath>

#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "render/ui_sprites.h"

namespace render {

namespace {

// The property the cue's strike animation drives: an offset along the stick's forward.
constexpr const char* kCueForwardProperty = "cueForward";

// A stable insertion sort: the lists are short (tens of items) and nearly sorted from the
// last frame, and unlike std::stable_sort it needs no temporary buffer, so a frame
// allocates nothing.
template <typename T, typename Less>
void StableSortInPlace(std::vector<T>& v, Less less) {
    for (std::size_t i = 1; i < v.size(); ++i) {
        T item = v[i];
        std::size_t j = i;
        for (; j > 0 && less(item, v[j - 1]); --j)
            v[j] = v[j - 1];
        v[j] = item;
    }
}

float ColumnLength(const engine::Matrix4x4& m, int col) {
    const float* c = m.m + col * 4;
    return std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
}

} // namespace

const TextBlock& DrawLists::LaidOut(const engine::Text& text, float em, const TextFit& fit) {
    // Laying out a text builds its lines as strings; most texts stay the same frame after
    // frame, so the last layout of each is kept, keyed by everything it depends on.
    CachedLayout& c = m_Layouts[&text];
    c.frame = m_UiFrame;
    ++m_LayoutsUsed;
    const bool same = c.valid && c.text == text.text && c.em == em && c.lineSpacing == text.lineSpacing &&
                      c.fit.maxWidth == fit.maxWidth && c.fit.maxHeight == fit.maxHeight &&
                      c.fit.wrap == fit.wrap && c.fit.shrink == fit.shrink && c.fit.minEm == fit.minEm;
    if (!same) {
        c.block = m_Atlas->Layout(text.text, em, text.lineSpacing, fit);
        c.text = text.text;
        c.em = em;
        c.lineSpacing = text.lineSpacing;
        c.fit = fit;
        c.valid = true;
    }
    return c.block;
}

const UiSprite& DrawLists::SpriteOf(const engine::Image& image) {
    // Parsing a name converts its colour from sRGB (three powf) every frame; names
    // rarely change, so the last parse of each image is kept, keyed by the name.
    CachedSprite& c = m_Sprites[&image];
    c.frame = m_UiFrame;
    ++m_SpritesUsed;
    if (!c.valid || c.name != image.sprite.name) {
        c.sprite = ParseUiSprite(image.sprite.name);
        c.name = image.sprite.name;
        c.valid = true;
    }
    return c.sprite;
}

void DrawLists::BuildMeshList(const engine::Scene& scene, const engine::Camera& cam) {
    std::vector<MeshItem>& opaque = m_Opaque;
    std::vector<MeshItem>& transparent = m_Transparent;
    std::vector<float>& balls = m_Balls;
    const engine::Vector3 eye = cam.transform().position();
    scene.FindAllInto<engine::MeshRenderer>(m_MeshRenderers);
    for (const engine::MeshRenderer* r : m_MeshRenderers) {
        if (!r->isVisible()) continue;
        const MeshKind kind = KindForMeshName(r->mesh);
        if (kind == MeshKind::Unknown) {
            if (m_Warned.insert(r->mesh).second)
                engine::Debug::LogWarning("renderer has no mesh named " + r->mesh);
            continue;
        }
        MeshItem item{r, kind, r->transform().localToWorldMatrix(), 1.0f, 0.0f};
        const engine::GameObject& obj = r->gameObject();
        if (const auto* anim = obj.GetComponent<engine::Animator>()) {
            const float forward = anim->GetPoseValue(kCueForwardProperty, 0.0f);
            const engine::Vector3 f = obj.transform().forward() * forward;
            item.model.m[12] += f.x, item.model.m[13] += f.y, item.model.m[14] += f.z;
        }
        item.alpha = r->color.a * r->propertyBlock().GetFloat("_Alpha", 1.0f);
        const engine::Vector3 at{item.model.m[12], item.model.m[13], item.model.m[14]};
        item.distance = (at - eye).Magnitude();
        const bool ghost = r->material == "ghost";
        if (kind == MeshKind::Ball && !ghost && balls.size() < DrawLists::kMaxShadowBalls * 4)
            balls.insert(balls.end(), {at.x, at.y, at.z, ColumnLength(item.model, 0)});
        if (item.alpha < 0.999f || ghost || kind == MeshKind::TableOverlay || kind == MeshKind::TableGrid)
            transparent.push_back(item);
        else
            opaque.push_back(item);
    }
    StableSortInPlace(transparent,
                      [](const MeshItem& a, const MeshItem& b) { return a.distance > b.distance; });
}

void DrawLists::AddQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                        const float c[4], bool textured) {
    const float t = textured ? static_cast<float>(UiShape::Text) : static_cast<float>(UiShape::Rect);
    const UiVertex a{x0, y0, u0, v0, c[0], c[1], c[2], c[3], t, 0, 0, 0, 0};
    const UiVertex b{x1, y0, u1, v0, c[0], c[1], c[2], c[3], t, 0, 0, 0, 0};
    const UiVertex d{x1, y1, u1, v1, c[0], c[1], c[2], c[3], t, 0, 0, 0, 0};
    const UiVertex e{x0, y1, u0, v1, c[0], c[1], c[2], c[3], t, 0, 0, 0, 0};
    m_UiVertices.insert(m_UiVertices.end(), {a, b, d, a, d, e});
}

void DrawLists::AddShape(float x0, float y0, float x1, float y1, const float c[4], int mode, float dirX,
                         float dirY) {
    const float hw = (x1 - x0) * 0.5f, hh = (y1 - y0) * 0.5f;
    // The shader draws each shape pointing along its +y: turn the frame onto (dirX, dirY).
    const float hx = std::fabs(dirY) * hw + std::fabs(dirX) * hh;
    const float hy = std::fabs(dirX) * hw + std::fabs(dirY) * hh;
    auto v = [&](float x, float y) {
        const float sx = x - (x0 + hw), sy = y - (y0 + hh);
        return UiVertex{x,
                        y,
                        0,
                        0,
                        c[0],
                        c[1],
                        c[2],
                        c[3],
                        static_cast<float>(mode),
                        sx * dirY - sy * dirX,
                        sx * dirX + sy * dirY,
                        hx,
                        hy};
    };
    const UiVertex a = v(x0, y0), b = v(x1, y0), d = v(x1, y1), e = v(x0, y1);
    m_UiVertices.insert(m_UiVertices.end(), {a, b, d, a, d, e});
}

namespace {

// An object's own scale on screen: its transform's, times its animator's "scale" pose;
// multiplies the pose's "alpha" into *alpha. Both placements, plain and turned, read it.
engine::Vector2 PosedScale(const engine::GameObject& a, float* alpha) {
    const engine::Vector3 s = a.transform().localScale();
    engine::Vector2 k{s.x, s.y};
    if (const auto* anim = a.GetComponent<engine::Animator>()) {
        const float pose = anim->GetPoseValue("scale", 1.0f);
        k.x *= pose, k.y *= pose;
        if (alpha) *alpha *= anim->GetPoseValue("alpha", 1.0f);
    }
    return k;
}

// Whether the object or a parent up to its root canvas is turned.
bool TurnedAbove(const engine::GameObject& obj) {
    for (const engine::GameObject* a = &obj; a; a = a->parent()) {
        const engine::Quaternion q = a->transform().localRotation();
        if ((q.x != 0.0f || q.y != 0.0f || q.z != 0.0f) && a->GetComponent<engine::RectTransform>())
            return true;
        if (a->GetComponent<engine::Canvas>() && !a->parent()) break;
    }
    return false;
}

// The scales and turns of the object and its parents, innermost first, each about its
// own pivot: posedScreenRect's frame to the screen. Multiplies the poses' alpha into *alpha.
engine::ScreenAffine ToScreen(const engine::GameObject& o, float* alpha) {
    engine::ScreenAffine m;
    for (const engine::GameObject* a = &o; a; a = a->parent()) {
        const auto* art = a->GetComponent<engine::RectTransform>();
        const engine::Vector2 k = PosedScale(*a, alpha);
        const float sx = k.x, sy = k.y;
        if (art) {
            const engine::Rect pr = art->posedScreenRect();
            const engine::Vector2 pivot{pr.x + pr.width * art->pivot.x, pr.y + pr.height * art->pivot.y};
            const engine::ScreenAffine scale{
                sx, 0.0f, 0.0f, sy, pivot.x - pivot.x * sx, pivot.y - pivot.y * sy};
            m = engine::ScreenAffine::TurnAbout(pivot, a->transform().localRotation()).After(scale.After(m));
        }
        if (a->GetComponent<engine::Canvas>() && !a->parent()) break;
    }
    return m;
}

// The screen bounds of a rect carried by a map.
engine::Rect Bounds(const engine::ScreenAffine& m, const engine::Rect& r) {
    const engine::Vector2 c[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.width, r.y}),
                                  m.Apply({r.x + r.width, r.y + r.height}), m.Apply({r.x, r.y + r.height})};
    float x0 = c[0].x, y0 = c[0].y, x1 = c[0].x, y1 = c[0].y;
    for (const engine::Vector2& v : c)
        x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
    return {x0, y0, x1 - x0, y1 - y0};
}

// A quarter turn (or none) keeps a rect's edges on the axes: a scissor rect still clips it exactly.
bool KeepsAxes(const engine::ScreenAffine& m) {
    constexpr float kAxisSlack = 1e-5f; // cos 90° in floats is ~4e-8, not 0; a real 0.01° turn is 1.7e-4
    return (std::fabs(m.b) < kAxisSlack && std::fabs(m.c) < kAxisSlack) ||
           (std::fabs(m.a) < kAxisSlack && std::fabs(m.d) < kAxisSlack);
}

} // namespace

DrawLists::Placement DrawLists::PlaceTurned(const engine::GameObject& obj,
                                            const engine::RectTransform& rt) const {
    // 1. The graphic in its own unturned frame, and the map to the screen.
    Placement p{};
    p.alpha = 1.0f;
    const engine::Rect r = rt.posedScreenRect();
    p.x0 = r.x, p.y0 = r.y, p.x1 = r.x + r.width, p.y1 = r.y + r.height;
    p.turned = true;
    p.toScreen = ToScreen(obj, &p.alpha);
    // Text is laid out in that frame too; the map scales it with the rest.
    p.scaleY = 1.0f;
    // 2. Masks: an unturned one (or one turned by quarter turns) as a scissor rect, a
    // turned one as a clip in the fragment shader.
    engine::Rect clip;
    for (const engine::GameObject* a = &obj; a; a = a->parent()) {
        const auto* mask = a->GetComponent<engine::RectMask2D>();
        const auto* mrt = a->GetComponent<engine::RectTransform>();
        if (!mask || !mask->enabled() || !mrt) continue;
        const engine::ScreenAffine m = ToScreen(*a, nullptr);
        const engine::Rect own = mrt->posedScreenRect();
        const engine::Rect box = Bounds(m, own);
        if (!KeepsAxes(m)) {
            if (p.turnedClips < kMaxTurnedClips) {
                const engine::ScreenAffine fromOrigin{1.0f, 0.0f, 0.0f, 1.0f, -own.x, -own.y};
                p.turnedClip[p.turnedClips++] = {fromOrigin.After(m.Inverse()), own.width, own.height};
            } else if (!m_WarnedTurnedMasks) {
                m_WarnedTurnedMasks = true;
                engine::Debug::LogWarning(
                    "more than two turned masks above one UI graphic: the outer ones clip to "
                    "their bounds; nest fewer turned masks");
            }
        }
        clip = p.clipped ? engine::RectMask2D::Intersect(clip, box) : box;
        p.clipped = true;
    }
    if (p.clipped) p.cx0 = clip.x, p.cy0 = clip.y, p.cx1 = clip.x + clip.width, p.cy1 = clip.y + clip.height;
    return p;
}

DrawLists::Placement DrawLists::Place(const engine::GameObject& obj, const engine::RectTransform& rt) const {
    // Layout ignores the transforms' scale and the animators' poses (a pop-up springing
    // open, a panel growing in); drawing applies them about each object's pivot,
    // innermost first, and multiplies the poses' alpha down the subtree. The poses'
    // offsets come with posedScreenRect, which the masks and the pointer share.
    auto scaled = [](const engine::GameObject& o, const engine::RectTransform& r, float* scaleY,
                     float* alpha) {
        const engine::Rect sr = r.posedScreenRect(); // a drawer's slide, a pop-up's rise
        float x0 = sr.x, y0 = sr.y, x1 = sr.x + sr.width, y1 = sr.y + sr.height;
        for (const engine::GameObject* a = &o; a; a = a->parent()) {
            const auto* art = a->GetComponent<engine::RectTransform>();
            const engine::Vector2 k = PosedScale(*a, alpha);
            const float sx = k.x, sy = k.y;
            if (art && (sx != 1.0f || sy != 1.0f)) {
                const engine::Rect pr = art->posedScreenRect();
                const float px = pr.x + pr.width * art->pivot.x, py = pr.y + pr.height * art->pivot.y;
                x0 = px + (x0 - px) * sx, x1 = px + (x1 - px) * sx;
                y0 = py + (y0 - py) * sy, y1 = py + (y1 - py) * sy;
                if (scaleY) *scaleY *= sy;
            }
            if (a->GetComponent<engine::Canvas>() && !a->parent()) break;
        }
        if (x1 < x0) std::swap(x0, x1);
        if (y1 < y0) std::swap(y0, y1);
        return engine::Rect{x0, y0, x1 - x0, y1 - y0};
    };
    Placement p{};
    p.scaleY = 1.0f, p.alpha = 1.0f;
    if (TurnedAbove(obj)) return PlaceTurned(obj, rt);
    const engine::Rect r = scaled(obj, rt, &p.scaleY, &p.alpha);
    p.x0 = r.x, p.y0 = r.y, p.x1 = r.x + r.width, p.y1 = r.y + r.height;
    engine::Rect clip;
    for (const engine::GameObject* a = &obj; a; a = a->parent()) {
        const auto* mask = a->GetComponent<engine::RectMask2D>();
        const auto* mrt = a->GetComponent<engine::RectTransform>();
        if (!mask || !mask->enabled() || !mrt) continue;
        const engine::Rect m = scaled(*a, *mrt, nullptr, nullptr);
        clip = p.clipped ? engine::RectMask2D::Intersect(clip, m) : m;
        p.clipped = true;
    }
    if (p.clipped) p.cx0 = clip.x, p.cy0 = clip.y, p.cx1 = clip.x + clip.width, p.cy1 = clip.y + clip.height;
    return p;
}

void DrawLists::UseClip(const Placement& p) {
    UiBatch want;
    want.first = m_UiVertices.size();
    want.clipped = p.clipped;
    if (p.clipped) {
        want.x = static_cast<int>(std::lround(p.cx0)), want.y = static_cast<int>(std::lround(p.cy0));
        want.w = std::max(0, static_cast<int>(std::lround(p.cx1)) - want.x);
        want.h = std::max(0, static_cast<int>(std::lround(p.cy1)) - want.y);
    }
    want.turnedClips = p.turnedClips;
    for (int i = 0; i < p.turnedClips; ++i)
        want.turned[i] = p.turnedClip[i];
    if (!m_UiBatches.empty()) {
        const UiBatch& last = m_UiBatches.back();
        bool same = last.clipped == want.clipped &&
                    (!want.clipped ||
                     (last.x == want.x && last.y == want.y && last.w == want.w && last.h == want.h)) &&
                    last.turnedClips == want.turnedClips;
        for (int i = 0; same && i < want.turnedClips; ++i)
            same = last.turned[i] == want.turned[i];
        if (same) return;
    }
    m_UiBatches.push_back(want);
}

void DrawLists::AddGraphic(const engine::Graphic& g, const UiNode* node) {
    const engine::RectTransform* rt = node ? node->rt : g.rectTransform();
    if (!rt) return;
    // A turned subtree is rare: it takes the plain placement whichever the walk.
    const Placement place = !node          ? Place(g.gameObject(), *rt)
                            : node->turned ? PlaceTurned(g.gameObject(), *rt)
                                           : PlaceTopDown(*node);
    if (place.clipped && (place.cx1 <= place.cx0 || place.cy1 <= place.cy0)) return; // masked away
    const float drawnAlpha = node ? g.color.a * CombinedGroupAlpha(*node) : g.drawnAlpha();
    float rgba[4] = {g.color.r, g.color.g, g.color.b, drawnAlpha * place.alpha};
    if (rgba[3] <= 0.0f) return;
    if (const auto* anim = g.gameObject().GetComponent<engine::Animator>()) {
        rgba[0] = anim->GetPoseValue("tintR", rgba[0]);
        rgba[1] = anim->GetPoseValue("tintG", rgba[1]);
        rgba[2] = anim->GetPoseValue("tintB", rgba[2]);
    }
    UseClip(place);
    const std::size_t first = m_UiVertices.size();
    AddGraphicVertices(g, place, rgba, node);
    // Under a turn the graphic was laid out in its own frame: carry it onto the screen.
    if (place.turned)
        for (std::size_t i = first; i < m_UiVertices.size(); ++i) {
            const engine::Vector2 v = place.toScreen.Apply({m_UiVertices[i].x, m_UiVertices[i].y});
            m_UiVertices[i].x = v.x, m_UiVertices[i].y = v.y;
        }
}

void DrawLists::AddGraphicVertices(const engine::Graphic& g, const Placement& place, float rgba[4],
                                   const UiNode* node) {
    const engine::RectTransform* rt = node ? node->rt : g.rectTransform();
    const float x0 = place.x0, y0 = place.y0, x1 = place.x1, y1 = place.y1;
    if (g.kind() == engine::Graphic::Kind::Image) {
        const auto* image = static_cast<const engine::Image*>(&g);
        const UiSprite& sprite = SpriteOf(*image);
        if (sprite.tinted) rgba[0] *= sprite.rgb[0], rgba[1] *= sprite.rgb[1], rgba[2] *= sprite.rgb[2];
        if (image->type == engine::Image::Type::Filled) {
            AddFilled(*image, x0, y0, x1, y1, rgba);
            return;
        }
        switch (sprite.shape) {
        case UiShape::Rect:
        case UiShape::Text:
            AddQuad(x0, y0, x1, y1, 0, 0, 0, 0, rgba, false);
            return;
        case UiShape::Dim:
            AddDim(g.gameObject(), x0, y0, x1, y1, rgba, node);
            return;
        default:
            AddShape(x0, y0, x1, y1, rgba, static_cast<int>(sprite.shape), sprite.dirX, sprite.dirY);
            return;
        }
    }

    if (g.kind() == engine::Graphic::Kind::Text) {
        const auto* text = static_cast<const engine::Text*>(&g);
        if (text->text.empty()) return;
        const float toPixels = (node ? node->canvasScale : rt->canvasScale()) * place.scaleY;
        TextFit fit{x1 - x0, y1 - y0, text->wrap, text->bestFit, text->minFontSize * toPixels};
        if (!text->wrap && !text->bestFit) fit = {};
        const TextBlock& laid = LaidOut(*text, text->fontSize * toPixels, fit);
        const float em = laid.em;
        const float lineHeight = m_Atlas->LineHeight(em, text->lineSpacing);
        const float block = lineHeight * static_cast<float>(laid.lines.size());
        const int a = static_cast<int>(text->alignment);
        const int row = a / 3, col = a % 3; // upper/middle/lower, left/centre/right
        float top = y1;
        if (row == 1) top = (y0 + y1) * 0.5f + block * 0.5f;
        if (row == 2) top = y0 + block;
        for (std::size_t i = 0; i < laid.lines.size(); ++i) {
            const float w = m_Atlas->LineWidth(laid.lines[i], em);
            float x = x0;
            if (col == 1) x = (x0 + x1) * 0.5f - w * 0.5f;
            if (col == 2) x = x1 - w;
            const float baseline = top - lineHeight * static_cast<float>(i) -
                                   (lineHeight - (m_Atlas->Ascent(em) - m_Atlas->Descent(em))) * 0.5f -
                                   m_Atlas->Ascent(em);
            m_Atlas->ForEachGlyph(laid.lines[i], em, {x, baseline}, [&](const GlyphQuad& q) {
                AddQuad(q.x0, q.y0, q.x1, q.y1, q.u0, q.v0, q.u1, q.v1, rgba, true);
            });
        }
    }
}

void DrawLists::AddFilled(const engine::Image& image, float x0, float y0, float x1, float y1,
                          const float rgba[4]) {
    const float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
    if (fill <= 0.0f) return;
    switch (image.fillMethod) {
    case engine::Image::FillMethod::Horizontal:
        if (image.fillOrigin == 1)
            x0 = x1 - (x1 - x0) * fill;
        else
            x1 = x0 + (x1 - x0) * fill;
        AddQuad(x0, y0, x1, y1, 0, 0, 0, 0, rgba, false);
        break;
    case engine::Image::FillMethod::Vertical:
        if (image.fillOrigin == 1)
            y0 = y1 - (y1 - y0) * fill;
        else
            y1 = y0 + (y1 - y0) * fill;
        AddQuad(x0, y0, x1, y1, 0, 0, 0, 0, rgba, false);
        break;
    case engine::Image::FillMethod::Radial360: {
        // A fan from the centre, clockwise from the bottom, out to the rect's edge.
        const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
        const float hw = (x1 - x0) * 0.5f, hh = (y1 - y0) * 0.5f;
        const int steps = std::max(1, static_cast<int>(64 * fill));
        auto edge = [&](float a, float& x, float& y) {
            const float dx = -std::sin(a), dy = -std::cos(a);
            const float k =
                1.0f / std::max(std::fabs(dx) / std::max(hw, 1e-3f), std::fabs(dy) / std::max(hh, 1e-3f));
            x = cx + dx * k, y = cy + dy * k;
        };
        for (int i = 0; i < steps; ++i) {
            float ax, ay, bx, by;
            edge(6.2831853f * fill * static_cast<float>(i) / static_cast<float>(steps), ax, ay);
            edge(6.2831853f * fill * static_cast<float>(i + 1) / static_cast<float>(steps), bx, by);
            const UiVertex c{cx, cy, 0, 0, rgba[0], rgba[1], rgba[2], rgba[3], 0, 0, 0, 0, 0};
            const UiVertex a{ax, ay, 0, 0, rgba[0], rgba[1], rgba[2], rgba[3], 0, 0, 0, 0, 0};
            const UiVertex b{bx, by, 0, 0, rgba[0], rgba[1], rgba[2], rgba[3], 0, 0, 0, 0, 0};
            m_UiVertices.insert(m_UiVertices.end(), {c, a, b});
        }
        break;
    }
    }
}

void DrawLists::AddDim(const engine::GameObject& o, float x0, float y0, float x1, float y1,
                       const float rgba[4], const UiNode* node) {
    // The cut-out is the first shown child image whose sprite is a "hole"; the dim is
    // the four bands around it, so the control under the hole shows undimmed.
    for (const engine::GameObject* child : o.children()) {
        if (!child->activeInHierarchy()) continue;
        const auto* hole = child->GetComponent<engine::Image>();
        const auto* hrt = child->GetComponent<engine::RectTransform>();
        if (!hole || !hole->enabled() || !hrt || ParseUiSprite(hole->sprite.name).shape != UiShape::Hole)
            continue;
        Placement h{};
        if (node) {
            const UiNode hole = Enter(*child, node);
            h = hole.turned ? PlaceTurned(*child, *hrt) : PlaceTopDown(hole);
            Leave(*node);
        } else {
            h = Place(*child, *hrt);
        }
        const float hx0 = std::clamp(h.x0, x0, x1), hx1 = std::clamp(h.x1, x0, x1);
        const float hy0 = std::clamp(h.y0, y0, y1), hy1 = std::clamp(h.y1, y0, y1);
        AddQuad(x0, y0, x1, hy0, 0, 0, 0, 0, rgba, false);   // below
        AddQuad(x0, hy1, x1, y1, 0, 0, 0, 0, rgba, false);   // above
        AddQuad(x0, hy0, hx0, hy1, 0, 0, 0, 0, rgba, false); // left
        AddQuad(hx1, hy0, x1, hy1, 0, 0, 0, 0, rgba, false); // right
        return;
    }
    AddQuad(x0, y0, x1, y1, 0, 0, 0, 0, rgba, false);
}

void DrawLists::BuildUiList(const engine::Scene& scene, bool plain) {
    scene.FindAllInto<engine::Canvas>(m_Canvases);
    std::vector<engine::Canvas*>& roots = m_RootCanvases;
    roots.clear();
    for (engine::Canvas* c : m_Canvases)
        if (c->isRootCanvas() && c->enabled()) roots.push_back(c);
    StableSortInPlace(roots, [](const engine::Canvas* a, const engine::Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    m_UiVertices.clear();
    m_UiBatches.clear();
    ++m_UiFrame;
    m_LayoutsUsed = 0;
    m_SpritesUsed = 0;
    for (const engine::Canvas* c : roots) {
        if (plain)
            WalkUi(c->gameObject());
        else
            WalkUiTopDown(*c);
    }
    // Texts come and go (graph labels are copied each time a graph opens): once the cache
    // holds many more than a frame draws, the ones not drawn this frame go.
    if (m_Layouts.size() > 2 * m_LayoutsUsed + 64)
        std::erase_if(m_Layouts, [this](const auto& entry) { return entry.second.frame != m_UiFrame; });
    // Likewise the images' sprites; an entry whose image went is never read again (a
    // new image at its address finds the entry by pointer but parses again unless the
    // name is the same, which parses to the same sprite).
    if (m_Sprites.size() > 2 * m_SpritesUsed + 64)
        std::erase_if(m_Sprites, [this](const auto& entry) { return entry.second.frame != m_UiFrame; });
}

void DrawLists::WalkUi(const engine::GameObject& o) {
    // Parents before children, siblings in order: later ones are drawn on top.
    if (!o.activeInHierarchy()) return;
    // A remembered lookup: no cast per component.
    o.ForEachComponent<const engine::Graphic>([this](const engine::Graphic& g) {
        if (g.isDrawn()) AddGraphic(g, nullptr);
    });
    for (const engine::GameObject* child : o.children())
        WalkUi(*child);
}

MeshSurface SurfaceFor(const MeshItem& item) {
    switch (item.kind) {
    case MeshKind::Cloth:
    case MeshKind::Cushion:
    case MeshKind::Jaw:
        return MeshSurface::Cloth;
    case MeshKind::TableGrid:
        return MeshSurface::Grid;
    case MeshKind::Ball:
        return MeshSurface::Ball;
    case MeshKind::PocketHole:
        return MeshSurface::Pocket;
    case MeshKind::Cue:
        return MeshSurface::Cue;
    case MeshKind::TableOverlay:
        return MeshSurface::AssistLines;
    default:
        if (item.renderer->material == "matte") return MeshSurface::Matte;
        if (item.renderer->material == "lamp") return MeshSurface::Lamp;
        return MeshSurface::Plain;
    }
}

void DrawLists::Build(const engine::Scene& scene, const TextAtlas& atlas) {
    m_Atlas = &atlas;
    m_Opaque.clear();
    m_Transparent.clear();
    m_Balls.clear();
    if (const engine::Camera* cam = engine::Camera::main(scene)) BuildMeshList(scene, *cam);
    BuildUiList(scene, false);
}

void DrawLists::BuildPlain(const engine::Scene& scene, const TextAtlas& atlas) {
    m_Atlas = &atlas;
    m_Opaque.clear();
    m_Transparent.clear();
    m_Balls.clear();
    if (const engine::Camera* cam = engine::Camera::main(scene)) BuildMeshList(scene, *cam);
    BuildUiList(scene, true);
}

} // namespace render
