#include "game/presentation/ui/ButtonOnPress.h"

namespace game::components {

void ButtonOnPress::Describe(platform::Fields<ButtonOnPress>& f) { f.Add("onPress", &ButtonOnPress::onPress); }

void ButtonOnPress::OnPointerDown(const platform::PointerEvent&) { onPress.Invoke(); }

}  // namespace game::components
