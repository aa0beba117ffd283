#pragma once
#include "platform/core/Component.h"
#include "platform/data/Fields.h"

namespace platform {

/// Fades an element and everything under it; timelines animate it through its tint colour's
/// alpha. With blocksRaycasts off, nothing under it catches presses.
class CanvasGroup : public Component {
 public:
  /// The alpha it starts with.
  float alpha = 1;
  bool blocksRaycasts = true;

  static void Describe(Fields<CanvasGroup>& f);

  float Alpha() const { return m_Tint.a; }
  void SetAlpha(float a) { m_Tint.a = a; }
  Color* TintColor() override { return &m_Tint; }

  void Awake() override { m_Tint.a = alpha; }

 private:
  Color m_Tint{1, 1, 1, 1};
};

}  // namespace platform
