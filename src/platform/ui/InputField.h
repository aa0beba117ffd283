#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/data/Fields.h"
#include "platform/ui/PointerHandler.h"

namespace platform {

class Text;

/// A field the player types into: a press focuses it (the platform's text input starts, so a
/// phone raises its keyboard), typed characters go into `text`, Backspace takes one back,
/// Enter or a press elsewhere ends editing. `textComponent` shows the text, `placeholder`
/// shows while it is empty. digitsOnly keeps anything but 0 to 9 out; characterLimit > 0
/// caps the length.
class InputField : public Component, public PointerDownHandler {
 public:
  std::string text;
  Ref<Text> textComponent;
  Ref<Text> placeholder;
  bool digitsOnly = false;
  int32_t characterLimit = 0;

  static void Describe(Fields<InputField>& f);

  const std::string& GetText() const { return text; }
  /// Sets the text (cut to the limit and the allowed characters) and shows it.
  void SetText(std::string value);
  bool IsFocused() const;

  void OnPointerDown(const PointerEvent& event) override;
  /// Typed characters (UTF-8) while focused.
  void Type(std::string_view characters);
  void Backspace();
  void EndEdit();

  void Start() override;
  void Update() override;
  void OnDisable() override;
};

}  // namespace platform
