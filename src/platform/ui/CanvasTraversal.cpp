/*
 * Walks an element tree depth first, parents before children, multiplying the alphas of enabled
 * groups on the way down and passing the product to each enabled graphic.
 */
#include "platform/ui/CanvasTraversal.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace platform {
namespace {

void Visit(SceneObject& object, float alpha, const std::function<void(const Graphic&, float)>& visit, bool forPresses) {
  if (!object.ActiveSelf()) return;
  if (auto* group = object.GetComponent<CanvasGroup>(); group && group->Enabled()) {
    if (forPresses && !group->blocksRaycasts) return;
    alpha *= group->Alpha();
  }
  // Drawing skips a fully faded subtree, but a walk for presses goes on: alpha 0 alone does not
  // take graphics out of it.
  if (alpha <= 0 && !forPresses) return;
  for (Graphic* g : object.GetComponents<Graphic>())
    if (g->Enabled()) visit(*g, alpha);
  for (SceneObject* child : object.GetTransform().Children()) Visit(*child, alpha, visit, forPresses);
}

}  // namespace

void ForEachGraphic(SceneObject& root, const std::function<void(const Graphic&, float)>& visit, bool forPresses) {
  Visit(root, 1, visit, forPresses);
}

}  // namespace platform
