/*
 * Describes a skin entry's fields by name and turns a skin into its text.
 */
#include "game/hero/SkinItem.h"

namespace game {

std::string ToString(HeroSkins skin) { return platform::EnumToString(skin); }

void SkinItem::Describe(platform::Fields<SkinItem>& f) {
  f.Add("skin", &SkinItem::skin).Add("trail", &SkinItem::trail).Add("mainMaterial", &SkinItem::mainMaterial);
}

}  // namespace game
