// Pointer and finger input from any source (the desktop mouse, a browser's touches and
// mouse, a script of timed inputs), handed to the scene's UI event system and touch
// input in the scene's PlatformInput phase, so every source reaches the game the same way.
//
//   platform::PointerFeed feed;
//   feed.Attach(scene);
//   feed.Down(0, {640, 360});   // as input arrives, between frames
//   feed.Move(0, {700, 360});
//   feed.Up(0, {700, 360});
//   scene.Frame(dt);            // delivered here, in order
//
// Ids are small, stable per contact (the mouse is 0; a browser maps each touch
// identifier to the lowest free id). An id is down from Down until Up; a Move of an id
// that is not down, or a second Down, is ignored, so a source that loses events cannot
// leave the game with a finger stuck or a finger it never saw. Screen points are
// framebuffer pixels with a bottom-left origin.
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/scene.h"

namespace platform {

class PointerFeed {
public:
    PointerFeed() { m_Pending.reserve(64); } // a frame of several fingers never grows it
    PointerFeed(const PointerFeed&) = delete;
    PointerFeed& operator=(const PointerFeed&) = delete;
    ~PointerFeed();

    // Delivers into `scene` from its next PlatformInput phase until Detach. The scene
    // must outlive the attachment.
    void Attach(engine::Scene& scene);
    void Detach();

    void Down(int id, engine::Vector2 screen);
    void Move(int id, engine::Vector2 screen);
    void Up(int id, engine::Vector2 screen);
    // Pointer 0 moving with nothing pressed (a mouse hovering): the UI sees it, the
    // touch input does not, as a finger exists only while it touches.
    void Hover(engine::Vector2 screen);
    // Pointer 0 left the window with nothing pressed.
    void Leave();
    // Every contact ends where it was last seen (focus lost mid-drag, touchcancel).
    void UpAll();

    bool IsDown(int id) const;
    // Queued and not yet delivered.
    size_t pending() const { return m_Pending.size(); }

    static constexpr int kMaxPointers = 10;

private:
    enum class Action { Down, Move, Up, Hover, Leave };
    struct Event {
        Action action;
        int id;
        engine::Vector2 position;
    };
    void Deliver();

    engine::Scene* m_Scene = nullptr;
    int m_HookToken = -1;
    bool m_Down[kMaxPointers] = {};
    engine::Vector2 m_Last[kMaxPointers] = {};
    std::vector<Event> m_Pending;
};

} // namespace platform
