// What a player's hand can do to the screen, shared by the scripts and the auto-player:
// find objects by name, tell whether a button shows and can be pressed, and click it
// through the pointer feed at its centre, refusing a click that something covers.
//
//   std::string why;
//   if (!app::ClickButton(feed, *button, "Start", why)) fail(why);   // delivered next frame
#pragma once

#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "platform/pointer_feed.h"

namespace app {

// Every object named by `path` ("Name" or "Parent/Name", any depth of parents), in
// hierarchy order, active or not.
std::vector<engine::GameObject*> FindNamed(const engine::Scene& scene, const std::string& path);

// Active in the hierarchy, enabled and interactable.
bool ButtonShowing(const engine::Button& button);

// A press and a release of finger 0 at the button's centre, as a click would be; false
// with the reason (naming `what`) when the button has no rect, something else lies on
// top of its centre or finger 0 is already down.
bool ClickButton(platform::PointerFeed& feed, const engine::Button& button, const std::string& what,
                 std::string& why);

} // namespace app
