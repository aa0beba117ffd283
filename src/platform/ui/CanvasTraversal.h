#pragma once
#include <functional>

namespace platform {

class Graphic;
class SceneObject;

/// Every enabled graphic under root (root included) on an active object, in drawing order:
/// an object's graphics, then its children's, first child first. alpha is the product of the
/// canvas groups above. Groups that block no presses are skipped when forPresses is set.
void ForEachGraphic(SceneObject& root, const std::function<void(const Graphic&, float alpha)>& visit,
                    bool forPresses = false);

}  // namespace platform
