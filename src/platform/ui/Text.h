#pragma once
#include <string>

#include "platform/core/Vector.h"
#include "platform/render/TextLayout.h"
#include "platform/data/Fields.h"
#include "platform/ui/Graphic.h"

namespace platform {

enum class TextAnchor : int32_t {
  UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};
template <>
struct EnumNames<TextAnchor> {
  static constexpr std::pair<TextAnchor, const char*> Values[] = {
      {TextAnchor::UpperLeft, "UpperLeft"},     {TextAnchor::UpperCenter, "UpperCenter"},
      {TextAnchor::UpperRight, "UpperRight"},   {TextAnchor::MiddleLeft, "MiddleLeft"},
      {TextAnchor::MiddleCenter, "MiddleCenter"}, {TextAnchor::MiddleRight, "MiddleRight"},
      {TextAnchor::LowerLeft, "LowerLeft"},     {TextAnchor::LowerCenter, "LowerCenter"},
      {TextAnchor::LowerRight, "LowerRight"}};
};

/// A text of the interface, drawn in its element's rectangle: DejaVu Sans at `fontSize`
/// canvas units, wrapped at the rectangle's width when `wrap` is on, aligned by `alignment`.
class Text : public Graphic {
 public:
  std::string text;
  float fontSize = 32;
  bool bold = false;
  bool wrap = true;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  /// A drop shadow this many canvas units down and right (0: none).
  float shadow = 0;
  Color shadowColor{0, 0, 0, 0.45f};
  /// Line height as a share of the font's own.
  float lineSpacing = 1;

  static void Describe(Fields<Text>& f);

  const std::string& GetText() const { return text; }
  void SetText(std::string value) { text = std::move(value); }

  void DrawGraphic(UiDrawContext& context) const override;
  /// The text laid out in pixels for a rectangle `widthPixels` wide (wrapping when `wrap`).
  TextBlock Layout(Graphics& graphics, const Canvas& canvas, float widthPixels) const;
};

}  // namespace platform
