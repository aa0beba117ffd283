#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

#include "game/progress/DataStorage.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Text.h"

namespace settings_faces {

/// One on/off switch of a settings panel, by its button's name.
struct Switch {
  const char* button;
  const char* name;  // its faces read "<name> on" and "<name> off"
  std::string_view key;
};

inline const Switch Switches[] = {
    {"GraphicsButton", "Effects", game::DataStorage::IsHighQualityPref},
    {"SoundButton", "Sound", game::DataStorage::IsSoundOnPref},
    {"MusicButton", "Music", game::DataStorage::IsMusicOnPref},
};

/// What the store holds for the switch, as the game reads it.
inline bool Stored(const Switch& s) {
  using game::DataStorage;
  if (s.key == DataStorage::IsHighQualityPref) return DataStorage::IsHighQuality();
  return s.key == DataStorage::IsSoundOnPref ? DataStorage::IsSoundOn() : DataStorage::IsMusicOn();
}

inline std::string FaceFor(const Switch& s, bool on) { return std::string(s.name) + (on ? " on" : " off"); }

/// The label of the one face the switch shows; "" when it shows none, "<n faces>" when more.
inline std::string Face(platform::Engine& engine, const Switch& s) {
  platform::SceneObject* button = engine.FindObject(s.button);
  if (!button) throw std::runtime_error(std::string("no ") + s.button + " in the scene");
  std::string shown;
  int faces = 0;
  for (platform::SceneObject* face : button->ChildObjects()) {
    if (!face->ActiveSelf()) continue;
    ++faces;
    if (platform::Transform* label = face->GetTransform().Find("Label"))
      shown = label->GetObject().GetComponent<platform::Text>()->GetText();
  }
  return faces > 1 ? "<" + std::to_string(faces) + " faces>" : shown;
}

}  // namespace settings_faces
