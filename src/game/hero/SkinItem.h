#pragma once
#include <string>

#include "game/hero/HeroSkins.h"
#include "platform/data/Fields.h"
#include "platform/data/SceneLoader.h"

namespace game {

/// One skin of the hero: the trail put under it and the material of its sprite.
struct SkinItem {
  HeroSkins skin = HeroSkins::Regular;
  platform::TemplateRef trail;
  std::string mainMaterial;

  static void Describe(platform::Fields<SkinItem>& f);
};

}  // namespace game
