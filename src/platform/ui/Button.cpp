/*
 * Shrinks an element when it is pressed and lets Update restore it 0.12 seconds later; a negative
 * m_PressedAt means no dip is running.
 */
#include "platform/ui/Button.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace platform {
namespace {

constexpr double DipSeconds = 0.12;

}  // namespace

void Button::Describe(Fields<Button>& f) {
  f.Add("interactable", &Button::interactable).Add("pressScale", &Button::pressScale);
}

void Button::OnPointerDown(const PointerEvent&) {
  if (!interactable) return;
  // A press during a dip only restarts the timer: saving the scale again would make the shrunken
  // size the one restored.
  if (m_PressedAt < 0) {
    m_Scale = GetTransform().LocalScale();
    GetTransform().SetLocalScale(m_Scale * pressScale);
  }
  m_PressedAt = Engine::Current().RealTime();
  m_Pressed.Emit();
}

void Button::Update() {
  if (m_PressedAt < 0 || Engine::Current().RealTime() - m_PressedAt < DipSeconds) return;
  GetTransform().SetLocalScale(m_Scale);
  m_PressedAt = -1;
}

}  // namespace platform
