// The top-down camera's fit; see top_down_camera.h.
#include "view/top_down_camera.h"

#include <algorithm>
#include <cassert>

namespace Veltrane::Snooker {

using engine::Vector3;

void TopDownCamera::Enter() {
    assert(Camera && "TopDownCamera: set Camera to the view camera in the scene");
    if (m_On) return;
    m_SavedPosition = Camera->transform().position();
    m_SavedRotation = Camera->transform().rotation();
    m_SavedFieldOfView = Camera->fieldOfView;
    m_SavedFarClip = Camera->farClipPlane;
    m_WasShown.clear();
    for (engine::GameObject* o : HiddenWhileOn) {
        m_WasShown.push_back(o && o->activeSelf());
        if (o) o->SetActive(false);
    }
    m_On = true;
    Place();
}

void TopDownCamera::Leave() {
    if (!m_On) return;
    m_On = false;
    Camera->transform().SetPosition(m_SavedPosition);
    Camera->transform().SetRotation(m_SavedRotation);
    Camera->fieldOfView = m_SavedFieldOfView;
    Camera->farClipPlane = m_SavedFarClip;
    for (std::size_t i = 0; i < HiddenWhileOn.size() && i < m_WasShown.size(); ++i)
        if (HiddenWhileOn[i] && m_WasShown[i]) HiddenWhileOn[i]->SetActive(true);
}

// Looking straight down, the bed lies at one depth, so its size on screen goes as one
// over the camera's height: a trial height gives the scale, one more the fit. Then the
// camera slides in its own plane until the bed's centre is the free band's centre.
void TopDownCamera::Place() {
    if (!m_On) return;
    engine::Transform& t = Camera->transform();
    const float w = static_cast<float>(Camera->pixelWidth), h = static_cast<float>(Camera->pixelHeight);
    const bool upright = h > w;
    const Margins& m = upright ? Upright : Landscape;
    Camera->fieldOfView = m.FieldOfView;
    // 1. Straight down, the long side along the screen's longer side.
    constexpr float kTrialHeight = 10.0f;
    t.SetPosition(Centre + Vector3{0.0f, kTrialHeight, 0.0f});
    t.SetEulerAngles({90.0f, upright ? 90.0f : 0.0f, 0.0f});
    // 2. The bed's extent on screen at the trial height.
    float minX = w, maxX = 0.0f, minY = h, maxY = 0.0f;
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f}) {
            const Vector3 p =
                Camera->WorldToScreenPoint(Centre + Vector3{sx * HalfExtent.x, 0.0f, sz * HalfExtent.y});
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
    const float bandW = w * (1.0f - 2.0f * m.Side), bandH = h * (1.0f - m.Top - m.Bottom);
    if (!(bandW > 0.0f && bandH > 0.0f && maxX > minX && maxY > minY)) return;
    const float scale = std::max((maxX - minX) / bandW, (maxY - minY) / bandH);
    const float height = kTrialHeight * scale;
    // An upright screen puts the camera further up than the aim view ever goes.
    Camera->farClipPlane = std::max(m_SavedFarClip, 2.0f * height);
    t.SetPosition(Centre + Vector3{0.0f, height, 0.0f});
    // 3. Slide: pixels per world unit along the camera's right and up.
    const Vector3 c = Camera->WorldToScreenPoint(Centre);
    const float perUnit = Camera->WorldToScreenPoint(Centre + t.right()).x - c.x;
    if (!(perUnit != 0.0f)) return;
    const float targetX = w * 0.5f, targetY = h * (m.Bottom + (1.0f - m.Top - m.Bottom) * 0.5f);
    t.SetPosition(t.position() - t.right() * ((targetX - c.x) / perUnit) -
                  t.up() * ((targetY - c.y) / perUnit));
}

} // namespace Veltrane::Snooker
