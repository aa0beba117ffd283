#pragma once
#include "platform/core/Component.h"
#include "platform/core/Signal.h"
#include "platform/data/Fields.h"
#include "platform/ui/PointerHandler.h"

namespace platform {

/// A pressable element: a pointer going down on it (not coming up) raises Pressed at once,
/// and the element dips in size for a moment so the press is seen. Not interactable: presses
/// are taken and nothing happens.
class Button : public Component, public PointerDownHandler {
 public:
  bool interactable = true;
  /// The size it dips to, as a share of its own.
  float pressScale = 0.93f;

  static void Describe(Fields<Button>& f);

  Signal<>& Pressed() { return m_Pressed; }
  void OnPointerDown(const PointerEvent& event) override;
  void Update() override;

 private:
  Signal<> m_Pressed;
  double m_PressedAt = -1;
  Vector3 m_Scale{1, 1, 1};
};

}  // namespace platform
