#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/data/Fields.h"
#include "platform/render/Palette.h"
#include "platform/ui/Graphic.h"

namespace platform {

enum class ImageShape : int32_t { Rect, RoundedRect, Circle, Pill, None };
template <>
struct EnumNames<ImageShape> {
  static constexpr std::pair<ImageShape, const char*> Values[] = {{ImageShape::Rect, "rect"},
                                                                  {ImageShape::RoundedRect, "roundedRect"},
                                                                  {ImageShape::Circle, "circle"},
                                                                  {ImageShape::Pill, "pill"},
                                                                  {ImageShape::None, "none"}};
};

/// A panel, a badge or an icon, drawn from shapes in its element's rectangle: a fill in
/// `color` (shading to `gradient` towards the top), an outline `outlineWidth` canvas units
/// thick inside the edge, and on top an icon: a material of data/materials drawn in the
/// rectangle's largest centred square (`iconScale` of it), so icons are data like every look.
class Image : public Graphic {
 public:
  ImageShape shape = ImageShape::RoundedRect;
  float cornerRadius = 16;
  std::optional<PaletteColor> gradient;
  std::optional<PaletteColor> outlineColor;
  float outlineWidth = 0;
  /// A soft shadow under the shape, this many units down (0: none).
  float shadow = 0;
  std::string icon;
  PaletteColor iconColor{Color::White()};
  float iconScale = 0.7f;

  static void Describe(Fields<Image>& f);

  void DrawGraphic(UiDrawContext& context) const override;

 private:
  mutable bool m_Warned = false;
};

}  // namespace platform
