#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/GameRegistry.h"
#include "app/LevelHarness.h"
#include "game/presentation/ui/HudController.h"
#include "game/presentation/ui/LevelEndController.h"
#include "game/presentation/ui/MainMenuController.h"
#include "game/presentation/ui/SettingsController.h"
#include "game/presentation/ui/UiController.h"
#include "game/presentation/ui/UnsavedProgressNotice.h"
#include "game/progress/LevelManager.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UprightScreen.h"
#include "support/EngineFixture.h"

namespace {

using namespace platform;

// The smallest text a player is asked to read, in the screen's own pixels.
constexpr float MinTextPixels = 12;

struct Shape {
  const char* what;
  int w, h;
  SafeInsets insets;
};
// From a 4:3 tablet to a 21:9 phone, a small phone on its side, and phones held upright.
const Shape Shapes[] = {
    {"4:3 tablet", 1024, 768, {}},
    {"16:9 laptop", 1280, 720, {}},
    {"16:9 desktop", 1920, 1080, {}},
    {"19.5:9 phone with a notch", 2340, 1080, {88, 0, 88, 42}},
    {"21:9 phone", 2520, 1080, {}},
    {"small phone on its side", 640, 360, {}},
    {"19.5:9 phone upright", 1170, 2532, {0, 141, 0, 102}},
    {"small phone upright", 360, 640, {}},
};

// Every panel of both scenes shown at once, laid out for phone, tablet and desktop shapes.
// Sideways: each text fits its own box, is big enough to read and sits inside the panel or
// button it is on; every panel and button stays inside the safe part of the screen; nothing
// drawn overlaps what sits beside it in the same panel. Upright: the turn-your-phone screen
// covers the game, readable and whole. The rules hold for any panel a scene adds.
class ScreenLayoutTest : public testing_support::EngineFixture {
 protected:
  ScreenLayoutTest() { app::RegisterGameComponents(); }
  ~ScreenLayoutTest() override {
    Canvas::SetSafeInsets({});
    Camera::SetScreenAspect(0);
  }

  static void ShowAll(SceneObject& o) {
    o.SetActive(true);
    for (SceneObject* child : o.GetTransform().Children()) ShowAll(*child);
  }
  static void Walk(SceneObject& o, const std::function<void(SceneObject&)>& visit) {
    if (!o.ActiveInHierarchy()) return;
    visit(o);
    for (SceneObject* child : o.GetTransform().Children()) Walk(*child, visit);
  }
  // A dim behind a modal card takes presses and covers the screen on purpose.
  static bool IsDim(const SceneObject& o) { return o.Name() == "Dim"; }
  static bool Draws(SceneObject& o) {
    auto* image = o.GetComponent<Image>();
    auto* text = o.GetComponent<Text>();
    return (image && image->shape != ImageShape::None && !IsDim(o)) || (text && !text->text.empty());
  }
  static bool Stretched(const RectTransform& r) { return r.anchorMin.x <= 0 && r.anchorMin.y <= 0 && r.anchorMax.x >= 1 && r.anchorMax.y >= 1; }
  // The nearest object above with a drawn shape: the panel or button a text sits on.
  static const RectTransform* Backing(SceneObject& o) {
    for (Transform* t = o.GetTransform().Parent(); t; t = t->Parent()) {
      auto* image = t->GetObject().GetComponent<Image>();
      if (image && image->shape != ImageShape::None && !IsDim(t->GetObject())) return t->GetObject().GetComponent<RectTransform>();
    }
    return nullptr;
  }

  // Where the object draws, in canvas units: a text's laid-out lines where its alignment puts
  // them, an image's rectangle, else what its children draw.
  std::optional<UiRect> Drawn(SceneObject& o, const Canvas& canvas, Graphics& graphics) {
    auto* rect = o.GetComponent<RectTransform>();
    if (!rect || !o.ActiveInHierarchy() || IsDim(o)) return std::nullopt;
    const UiRect r = rect->Rect();
    if (auto* text = o.GetComponent<Text>(); text && !text->text.empty()) {
      const float scale = canvas.ScaleFactor();
      TextBlock block = text->Layout(graphics, canvas, r.Size().x * scale);
      Vector2 size = block.size / scale;
      if (size.x == 0) return r;  // no font here
      int a = static_cast<int>(text->alignment);
      float x = a % 3 == 0 ? r.min.x : a % 3 == 1 ? r.Center().x - size.x / 2 : r.max.x - size.x;
      float y = a / 3 == 0 ? r.max.y - size.y : a / 3 == 1 ? r.Center().y - size.y / 2 : r.min.y;
      return UiRect{{x, y}, {x + size.x, y + size.y}};
    }
    if (Draws(o)) return r;
    std::optional<UiRect> all;
    for (SceneObject* child : o.GetTransform().Children())
      if (auto d = Drawn(*child, canvas, graphics))
        all = all ? UiRect{{std::min(all->min.x, d->min.x), std::min(all->min.y, d->min.y)},
                           {std::max(all->max.x, d->max.x), std::max(all->max.y, d->max.y)}}
                  : *d;
    return all;
  }

  void CheckSideways(SceneObject& root, Graphics& graphics) {
    Canvas& canvas = *root.GetComponent<Canvas>();
    const UiRect safe = canvas.SafeArea();
    const float scale = canvas.ScaleFactor();
    int texts = 0;
    Walk(root, [&](SceneObject& o) {
      auto* rect = o.GetComponent<RectTransform>();
      if (!rect) return;
      const UiRect r = rect->Rect();
      if (r.max.y > canvas.Size().y + 1000) return;  // a panel parked above the screen is not shown
      if (auto* image = o.GetComponent<Image>(); image && image->shape != ImageShape::None && !IsDim(o) && !Stretched(*rect)) {
        EXPECT_TRUE(r.Inside(safe)) << o.Path() << " leaves the safe area";
      }
      // Side by side in one panel: what one child draws keeps off its siblings. Whole-screen
      // children (the screens themselves, a panel's dim) lie over one another by design.
      std::vector<std::pair<SceneObject*, UiRect>> drawn;
      for (SceneObject* child : o.GetTransform().Children()) {
        auto* cr = child->GetComponent<RectTransform>();
        if (!cr || Stretched(*cr)) continue;
        if (auto d = Drawn(*child, canvas, graphics)) drawn.emplace_back(child, *d);
      }
      for (size_t i = 0; i < drawn.size(); ++i)
        for (size_t j = i + 1; j < drawn.size(); ++j) {
          const UiRect &a = drawn[i].second, &b = drawn[j].second;
          // Faces in one place, of which the flow shows one (the grade badges), are no overlap.
          if (Vector2::Distance(a.min, b.min) < 0.5f && Vector2::Distance(a.max, b.max) < 0.5f) continue;
          const bool overlap = a.min.x < b.max.x - 1 && b.min.x < a.max.x - 1 && a.min.y < b.max.y - 1 && b.min.y < a.max.y - 1;
          EXPECT_FALSE(overlap) << fmt::format("{} ({:.0f}, {:.0f})-({:.0f}, {:.0f}) and {} ({:.0f}, {:.0f})-({:.0f}, {:.0f}) overlap", drawn[i].first->Path(),
                                             a.min.x, a.min.y, a.max.x, a.max.y, drawn[j].first->Path(), b.min.x, b.min.y, b.max.x, b.max.y);
        }
      auto* text = o.GetComponent<Text>();
      if (!text || text->text.empty()) return;
      ++texts;
      EXPECT_GE(text->fontSize * rect->LossyScale() * scale, MinTextPixels) << o.Path() << " \"" << text->text << "\" is too small to read";
      TextBlock block = text->Layout(graphics, canvas, r.Size().x * scale);
      if (block.size.x == 0) return;  // no font here
      EXPECT_FALSE(block.overflowed) << o.Path() << ": a word is wider than its box";
      EXPECT_LE(block.size.x / scale, r.Size().x + 1) << o.Path() << " \"" << text->text << "\" is wider than its box";
      EXPECT_LE(block.size.y / scale, r.Size().y + 1) << o.Path() << " \"" << text->text << "\" is taller than its box";
      if (const RectTransform* backing = Backing(o)) {
        EXPECT_TRUE(r.Inside(backing->Rect(), 1)) << o.Path() << " leaves the panel it is on";
      }
    });
    EXPECT_GT(texts, 10);
  }

  // Upright the game waits behind a screen that covers it, takes every press and says why.
  void CheckUpright(Graphics& graphics, const Shape& s) {
    std::vector<UprightScreen*> covers = engine().FindObjectsOfType<UprightScreen>();
    ASSERT_EQ(covers.size(), 1u);
    SceneObject& root = covers[0]->GetObject();
    Canvas& canvas = *root.GetComponent<Canvas>();
    ASSERT_GT(canvas.sortingOrder, engine().FindObject("Interface")->GetComponent<Canvas>()->sortingOrder);
    canvas.Layout(s.w, s.h);
    int texts = 0, covering = 0;
    Walk(root, [&](SceneObject& o) {
      auto* rect = o.GetComponent<RectTransform>();
      if (!rect) return;
      const UiRect r = rect->Rect();
      if (auto* image = o.GetComponent<Image>(); image && image->color.a >= 1 && image->raycastTarget && canvas.Area().Inside(r) &&
                                                 r.Inside(canvas.Area()))
        ++covering;
      auto* text = o.GetComponent<Text>();
      if (!text || text->text.empty()) return;
      ++texts;
      const float scale = canvas.ScaleFactor();
      EXPECT_GE(text->fontSize * scale, MinTextPixels) << o.Path() << " is too small to read";
      EXPECT_TRUE(r.Inside(canvas.SafeArea())) << o.Path() << " leaves the safe area";
      TextBlock block = text->Layout(graphics, canvas, r.Size().x * scale);
      if (block.size.x == 0) return;
      EXPECT_FALSE(block.overflowed) << o.Path();
      EXPECT_LE(block.size.y / scale, r.Size().y + 1) << o.Path() << " is taller than its box";
    });
    EXPECT_EQ(covering, 1) << "one opaque screen over the whole game";
    EXPECT_GE(texts, 2);
  }

  // `fill` puts the longest texts the flow can give into the panels once they are shown.
  void Check(const char* scene, const std::function<void()>& fill = {}) {
    SceneObject* root = engine().FindObject("Interface");
    ASSERT_NE(root, nullptr) << scene;
    ShowAll(*root);
    if (fill) fill();
    StepSeconds(1);  // the pops and fades of the panels shown run out
    Canvas& canvas = *root->GetComponent<Canvas>();
    for (const Shape& s : Shapes) {
      SCOPED_TRACE(fmt::format("{} at {} ({}x{})", scene, s.what, s.w, s.h));
      Canvas::SetSafeInsets(s.insets);
      Camera::SetScreenAspect(static_cast<float>(s.w) / static_cast<float>(s.h));
      StepSeconds(0.05);  // the turn screen follows the screen's shape
      auto graphics = Graphics::Offscreen(s.w, s.h);
      canvas.Layout(s.w, s.h);
      if (UprightScreen::ScreenIsUpright()) {
        CheckUpright(*graphics, s);
      } else {
        EXPECT_TRUE(engine().FindObjectsOfType<UprightScreen>()[0]->GetObject().ChildObjects()[0]->ActiveSelf() == false)
            << "the turn screen is hidden sideways";
        CheckSideways(*root, *graphics);
      }
    }
  }
};

TEST_F(ScreenLayoutTest, EveryLevelScreenFitsEveryScreenShape) {
  app::PlayThroughFlow(engine(), 1, game::GameMode::Regular);  // a level with a tutorial
  // The longest title of the catalogue, and the level end's numbers as wide as they come.
  Check("level", [&] {
    const auto& levels = game::components::LevelManager::Instance();
    std::string longest;
    for (size_t i = 0; i < levels.levels.size(); ++i) {
      std::string title = fmt::format("{} {}: {}", levels.levels[i].world, i + 1, levels.levels[i].name);
      if (title.size() > longest.size()) longest = title;
    }
    game::components::HudController::Instance().levelName->SetText(longest);
    // Every level's tutorial, where the flow places one.
    for (const auto& level : levels.levels)
      if (level.tutorial && level.tutorial.name != levels.levels[0].tutorial.name)
        ShowAll(level.tutorial.Instantiate(game::components::UiController::Instance().Panels()));
    auto& end = game::components::LevelEndController::Instance();
    end.GetObject().GetTransform().Find("Card")->SetLocalScale({1, 1, 1});  // as its pop leaves it
    end.SetLevelText(levels.LevelCount());
    end.StartTimeCountAnimation(999.99f);
    end.StartDeathCountAnimation(999);
    end.StartScoreCountAnimation(200);
    // The unsaved-progress line stays as shown, as it is while the store keeps trying.
    engine().FindObjectOfType<game::components::UnsavedProgressNotice>()->SetEnabled(false);
  });
}

TEST_F(ScreenLayoutTest, EveryMenuScreenFitsEveryScreenShape) {
  engine().LoadSceneNow("Menu");
  engine().FindObjectOfType<game::components::SettingsController>()->PlayShowAnimation();
  // The reset's question and the menu's line with the widest numbers the catalogue gives.
  Check("menu", [&] {
    using game::components::MainMenuController;
    auto& menu = *engine().FindObjectOfType<MainMenuController>();
    const int count = game::components::LevelManager::Instance().LevelCount();
    menu.confirmText->SetText(fmt::format(MainMenuController::ConfirmQuestion, count));
    std::string longest;
    for (const char* line : {MainMenuController::LevelSetText, MainMenuController::PassedSetText,
                             MainMenuController::GamePassedText, MainMenuController::RefusedText})
      longest = std::max(longest, fmt::format(fmt::runtime(line), count), [](auto& a, auto& b) { return a.size() < b.size(); });
    menu.message->SetText(longest);
  });
}

}  // namespace
