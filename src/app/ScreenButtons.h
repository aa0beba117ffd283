#pragma once
#include <string_view>
#include <vector>

namespace platform {
class Engine;
class PointerDownHandler;
class SceneObject;
}  // namespace platform

namespace app {

/// What a touch on `object` sets off, as the interface hands it over: every enabled
/// pointer-down handler on it; none while the object is not active.
std::vector<platform::PointerDownHandler*> PressHandlers(platform::SceneObject& object);

/// Presses the first object named `name` that is on screen (active, its middle inside its
/// canvas laid out for a screen of that many pixels) as a touch on it would. False when none
/// is: a panel moved out of view has buttons that are active but not there.
bool PressOnScreen(platform::Engine& engine, std::string_view name, int screenWidth, int screenHeight, double time);

}  // namespace app
