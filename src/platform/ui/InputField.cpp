#include "platform/ui/InputField.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/SystemKeyboard.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"

namespace platform {
namespace {

size_t Utf8Length(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace

void InputField::Describe(Fields<InputField>& f) {
  f.Add("text", &InputField::text)
      .Add("textComponent", &InputField::textComponent)
      .Add("placeholder", &InputField::placeholder)
      .Add("digitsOnly", &InputField::digitsOnly)
      .Add("characterLimit", &InputField::characterLimit);
}

void InputField::SetText(std::string value) {
  text.clear();
  Type(value);
  if (value.empty()) Update();
}

bool InputField::IsFocused() const { return UiInput::Focused() == this; }

void InputField::OnPointerDown(const PointerEvent&) {
  if (IsFocused()) return;
  UiInput::SetFocused(this);
  SystemKeyboard::Show(digitsOnly);
}

void InputField::Type(std::string_view characters) {
  // Whole UTF-8 sequences only; control characters never go in.
  for (size_t i = 0; i < characters.size();) {
    unsigned char lead = static_cast<unsigned char>(characters[i]);
    size_t len = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 1;
    std::string_view one = characters.substr(i, len);
    i += len;
    if (one.size() != len || (len == 1 && (lead < 0x20 || lead == 0x7F)) || (len > 1 && lead < 0xC2)) continue;
    if (digitsOnly && !(len == 1 && lead >= '0' && lead <= '9')) continue;
    if (characterLimit > 0 && Utf8Length(text) >= static_cast<size_t>(characterLimit)) break;
    text += one;
  }
  Update();
}

void InputField::Backspace() {
  if (text.empty()) return;
  size_t at = text.size() - 1;
  while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  text.erase(at);
  Update();
}

void InputField::EndEdit() {
  if (!IsFocused()) return;
  UiInput::SetFocused(nullptr);
  SystemKeyboard::Hide();
}

void InputField::Start() { Update(); }

// What shows follows the text: the typed text, or the placeholder while it is empty; a caret
// while focused.
void InputField::Update() {
  const bool focused = IsFocused();
  if (Text* shown = textComponent.Get()) {
    std::string display = text;
    if (focused && static_cast<int64_t>(Engine::Current().RealTime() * 2) % 2 == 0) display += "|";
    shown->SetText(display);
  }
  if (Text* hint = placeholder.Get()) hint->GetObject().SetActive(text.empty() && !focused);
}

void InputField::OnDisable() { EndEdit(); }

}  // namespace platform
