#pragma once
#include <vector>

#include "game/hero/SkinItem.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class SpriteRenderer;
}

namespace game::components {

/// Dresses the hero in one of its skins: a trail object put under it and its sprite's
/// material. While the hero template is edited it fills the list with one entry per skin.
class HeroSkin : public platform::Component {
 public:
  std::vector<SkinItem> skins;  // in the author's order; the first is the fallback

  static void Describe(platform::Fields<HeroSkin>& f);
  static HeroSkin& Instance();

  /// Wears the first entry of that skin, or the first entry; every call adds a trail.
  void ChangeSkin(HeroSkins heroSkin);

  void Awake() override;
  void Start() override;

 private:
  platform::Ref<platform::SpriteRenderer> m_Renderer;
};

}  // namespace game::components
