#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/data/Fields.h"
#include "platform/ui/RectTransform.h"

namespace platform {

enum class LayoutDirection : int32_t { Vertical, Horizontal };
template <>
struct EnumNames<LayoutDirection> {
  static constexpr std::pair<LayoutDirection, const char*> Values[] = {{LayoutDirection::Vertical, "vertical"},
                                                                       {LayoutDirection::Horizontal, "horizontal"}};
};
enum class LayoutAlign : int32_t { Start, Center, End };
template <>
struct EnumNames<LayoutAlign> {
  static constexpr std::pair<LayoutAlign, const char*> Values[] = {
      {LayoutAlign::Start, "start"}, {LayoutAlign::Center, "center"}, {LayoutAlign::End, "end"}};
};

/// Places the active children of its element one after another, top to bottom or left to
/// right, `spacing` apart inside the padding; the run as a whole sits at the start, centre or
/// end of the element. A child's length along the run is its LayoutElement's preferred size,
/// or its own size; across the run it is stretched to the padded width (stretchAcross) or
/// centred. Children whose LayoutElement says ignoreLayout keep their own anchors.
class LayoutGroup : public Component {
 public:
  LayoutDirection direction = LayoutDirection::Vertical;
  float spacing = 0;
  float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
  LayoutAlign alignment = LayoutAlign::Center;
  bool stretchAcross = true;

  static void Describe(Fields<LayoutGroup>& f);

  /// Whether the group places this child.
  bool Controls(const RectTransform& child) const;
  /// The child's unscaled rectangle within the group's own, `area`.
  UiRect SlotOf(const RectTransform& child, const UiRect& area) const;
};

}  // namespace platform
