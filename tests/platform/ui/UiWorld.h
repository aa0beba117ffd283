#pragma once
#include <string>

#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineFixture.h"

namespace ui_test {

/// A canvas of 1000 x 500 units on a 1000 x 500 pixel screen, and elements made in code.
class UiWorld : public testing_support::EngineFixture {
 protected:
  UiWorld() {
    auto& root = platform::SceneObject::Create("Canvas");
    canvas = &root.AddComponent<platform::Canvas>();
    canvas->referenceResolution = {1000, 500};
    canvas->Layout(1000, 500);
  }

  /// An element under `parent` (the canvas when null) with anchors at the given shares.
  platform::RectTransform& Element(const std::string& name, platform::Vector2 anchorMin, platform::Vector2 anchorMax,
                                   platform::Vector2 sizeDelta, platform::Vector2 position = {},
                                   platform::SceneObject* parent = nullptr) {
    auto& o = platform::SceneObject::Create(name, parent ? parent : &canvas->GetObject());
    auto& rect = o.AddComponent<platform::RectTransform>();
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.sizeDelta = sizeDelta;
    rect.SetAnchoredPosition(position);
    return rect;
  }
  /// A centred box that catches presses.
  platform::RectTransform& Panel(const std::string& name, platform::Vector2 at, platform::Vector2 size,
                                 platform::SceneObject* parent = nullptr) {
    auto& rect = Element(name, {0.5f, 0.5f}, {0.5f, 0.5f}, size, at, parent);
    rect.GetObject().AddComponent<platform::Image>().raycastTarget = true;
    return rect;
  }

  platform::Canvas* canvas;
};

}  // namespace ui_test
