/*
 * Applies grid fields to a tiled sprite, its box collider and the transform while editing. Awake
 * caches the components that Layout works on, and Update repeats the layout so that changed fields
 * show up.
 */
#include "game/level_objects/blocks/RepeatAutoSize.h"

#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/SpriteRenderer.h"

namespace game::components {

void RepeatAutoSize::Describe(platform::Fields<RepeatAutoSize>& f) {
  f.Add("x", &RepeatAutoSize::x)
      .Add("y", &RepeatAutoSize::y)
      .Add("width", &RepeatAutoSize::width)
      .Add("height", &RepeatAutoSize::height)
      .Add("flip", &RepeatAutoSize::flip)
      .Add("collisionXSize", &RepeatAutoSize::collisionXSize)
      .Add("collisionYSize", &RepeatAutoSize::collisionYSize)
      .Add("collisionXOffset", &RepeatAutoSize::collisionXOffset)
      .Add("collisionYOffset", &RepeatAutoSize::collisionYOffset);
}

void RepeatAutoSize::Awake() {
  if (platform::Application::IsPlaying()) {
    // Returns before the components are looked up, so in play both references stay empty.
    SetEnabled(false);
    return;
  }
  m_BoxCollider = GetObject().GetComponent<platform::BoxCollider2D>();
  m_Sprite = GetObject().GetComponent<platform::SpriteRenderer>();
  if (m_Sprite) m_Sprite->SetDrawMode(platform::SpriteDrawMode::Tiled);
}

void RepeatAutoSize::Update() {
  if (!platform::Application::IsPlaying()) Layout();
}

void RepeatAutoSize::Layout() {
  // A width or height below 1 leaves the sprite's size as it was.
  if (m_Sprite && width >= 1 && height >= 1)
    m_Sprite->size = {static_cast<float>(width), static_cast<float>(height)};
  if (m_BoxCollider) {
    // Zero is a real override here; only a negative value falls back to the block's size.
    m_BoxCollider->SetSize({collisionXSize >= 0 ? collisionXSize : static_cast<float>(width),
                            collisionYSize >= 0 ? collisionYSize : static_cast<float>(height)});
    // Offsets between -1 and 0 are kept, so -0.5 shifts the collider, while -1 means no shift.
    m_BoxCollider->SetOffset({collisionXOffset > -1 ? collisionXOffset : 0, collisionYOffset > -1 ? collisionYOffset : 0});
  }
  platform::Transform& t = GetTransform();
  // Keeps the edges on grid lines: with x = 4, width 3 is centred at 4.5 and spans 3 to 6, and
  // width 2 is centred at 4 and spans 3 to 5.
  t.SetPosition({width % 2 != 0 ? x + 0.5f : static_cast<float>(x), height % 2 != 0 ? y + 0.5f : static_cast<float>(y), 0});
  // Half a turn about the vertical axis is a left-right mirror in the plane.
  t.SetLocalScale({flip ? -1.0f : 1.0f, 1, 1});
  t.SetLocalRotation(0);
}

}  // namespace game::components
