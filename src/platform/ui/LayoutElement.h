#pragma once
#include "platform/core/Component.h"
#include "platform/data/Fields.h"

namespace platform {

/// Size preferences of an interface element for the layout of its parent; a negative value
/// leaves that preference to the content.
class LayoutElement : public Component {
 public:
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  bool ignoreLayout = false;

  static void Describe(Fields<LayoutElement>& f);
};

}  // namespace platform
