#include "platform/ui/LayoutElement.h"

namespace platform {

void LayoutElement::Describe(Fields<LayoutElement>& f) {
  f.Add("minWidth", &LayoutElement::minWidth)
      .Add("minHeight", &LayoutElement::minHeight)
      .Add("preferredWidth", &LayoutElement::preferredWidth)
      .Add("preferredHeight", &LayoutElement::preferredHeight)
      .Add("ignoreLayout", &LayoutElement::ignoreLayout);
}

}  // namespace platform
