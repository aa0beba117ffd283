// A page has no keyboard of its own to raise: a phone shows one for a focused text field. So a
// field the player cannot see takes the typing and hands each character, erase and enter to SDL
// as the desktop's keyboard would.
#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/ui/SystemKeyboard.h"

// clang-format off
EM_JS(void, rollhop_keyboard_show, (int digits), {
  var field = document.getElementById("rollhop-typing");
  if (!field) {
    field = document.createElement("input");
    field.id = "rollhop-typing";
    field.type = "text";
    field.autocomplete = "off";
    field.setAttribute("autocorrect", "off");
    field.setAttribute("autocapitalize", "off");
    field.spellcheck = false;
    // In view (a phone shows no keyboard for a field off the page), but not seen; 16 px so
    // that a phone does not zoom into it.
    field.style.cssText = "position:fixed;left:0;bottom:0;width:1px;height:1px;opacity:0;font-size:16px;border:0;padding:0";
    var reset = function() { field.value = " "; field.setSelectionRange(1, 1); };
    // One space always there, so that an erase on an empty field is still seen.
    field.addEventListener("beforeinput", function(e) {
      e.preventDefault();
      if (e.inputType == "insertText" || e.inputType == "insertCompositionText" || e.inputType == "insertReplacementText") {
        if (e.data) Module.ccall("rollhop_keyboard_typed", null, ["string"], [e.data]);
      } else if (e.inputType == "deleteContentBackward") {
        Module._rollhop_keyboard_key(8);
      } else if (e.inputType == "insertLineBreak") {
        Module._rollhop_keyboard_key(13);
      }
      reset();
    });
    field.addEventListener("keydown", function(e) {
      e.stopPropagation();
      if (e.key == "Enter") { e.preventDefault(); Module._rollhop_keyboard_key(13); }
      else if (e.key == "Escape") { e.preventDefault(); Module._rollhop_keyboard_key(27); }
    });
    field.addEventListener("focus", reset);
    document.body.appendChild(field);
  }
  field.inputMode = digits ? "numeric" : "text";
  field.focus({preventScroll: true});
});
EM_JS(void, rollhop_keyboard_hide, (), {
  var field = document.getElementById("rollhop-typing");
  if (field && document.activeElement === field) {
    field.blur();
    if (Module.canvas) Module.canvas.focus({preventScroll: true});
  }
});
// clang-format on

extern "C" {

EMSCRIPTEN_KEEPALIVE void rollhop_keyboard_typed(const char* text) {
  std::string_view rest = text ? text : "";
  while (!rest.empty()) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.timestamp = SDL_GetTicks();
    // Whole UTF-8 characters, as many as the event holds.
    size_t n = std::min(rest.size(), sizeof e.text.text - 1);
    while (n < rest.size() && n > 0 && (static_cast<unsigned char>(rest[n]) & 0xC0) == 0x80) --n;
    if (n == 0) break;
    std::memcpy(e.text.text, rest.data(), n);
    SDL_PushEvent(&e);
    rest.remove_prefix(n);
  }
}

EMSCRIPTEN_KEEPALIVE void rollhop_keyboard_key(int key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.timestamp = SDL_GetTicks();
  e.key.keysym.sym = key == 8 ? SDLK_BACKSPACE : key == 13 ? SDLK_RETURN : SDLK_ESCAPE;
  SDL_PushEvent(&e);
}

}  // extern "C"

namespace platform {

void SystemKeyboard::Show(bool digits) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_StartTextInput();
  rollhop_keyboard_show(digits ? 1 : 0);
}

void SystemKeyboard::Hide() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_StopTextInput();
  rollhop_keyboard_hide();
}

}  // namespace platform
