/*
 * Works in two halves split by IsPlaying. In play, Awake registers the instance and caches the
 * sprite renderer that ChangeSkin needs. Outside play, Start checks the skins list for duplicates
 * and completes it.
 */
#include "game/hero/HeroSkin.h"

#include <map>

#include <fmt/format.h>

#include "game/progress/Singleton.h"
#include "game/utils/Errors.h"
#include "platform/core/Application.h"
#include "platform/render/SpriteRenderer.h"

namespace game::components {

namespace {
// Start fills gaps from this list, so a new HeroSkins value must be added here to get its entry.
constexpr HeroSkins AllSkins[] = {HeroSkins::Regular, HeroSkins::Rewarded, HeroSkins::Donated};
}

void HeroSkin::Describe(platform::Fields<HeroSkin>& f) { f.Add("skins", &HeroSkin::skins); }

HeroSkin& HeroSkin::Instance() { return Singleton<HeroSkin>::Instance(); }

void HeroSkin::Awake() {
  if (!platform::Application::IsPlaying()) return;
  if (!Singleton<HeroSkin>::Register(this, false)) return;
  m_Renderer = GetObject().GetComponent<platform::SpriteRenderer>();
}

void HeroSkin::Start() {
  if (platform::Application::IsPlaying()) return;
  std::map<HeroSkins, const SkinItem*> bySkin;
  // Two entries for one skin raise an error before anything is added to the list.
  for (const SkinItem& item : skins)
    if (!bySkin.emplace(item.skin, &item).second)
      utils::Errors::Throw(fmt::format("An item with the same key has already been added. Key: {0}", ToString(item.skin)));
  // push_back may move the entries and leave the map's pointers dangling; this loop is sound
  // because it looks at the keys alone.
  for (HeroSkins skin : AllSkins)
    if (!bySkin.contains(skin)) skins.push_back(SkinItem{skin, {}, {}});
}

void HeroSkin::ChangeSkin(HeroSkins heroSkin) {
  // front() on an empty vector is undefined, so the empty list has to be refused before the
  // fallback is taken.
  if (skins.empty()) utils::Errors::Throw("Sequence contains no elements");
  const SkinItem* item = &skins.front();
  for (const SkinItem& s : skins)
    if (s.skin == heroSkin) {
      item = &s;
      break;
    }
  // Entries the editor added have no trail yet: wearing one only changes the material.
  if (item->trail) item->trail.Instantiate(&GetObject());
  m_Renderer->SetMaterial(item->mainMaterial);
}

}  // namespace game::components
