#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "app/GameRegistry.h"
#include "app/LevelHarness.h"
#include "game/presentation/ui/SettingsController.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Graphics.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"

namespace {

using namespace platform;

// Every panel of both scenes shown at once, laid out for phone and desktop shapes: each text
// must fit its own box and sit inside the panel or button it is on, and every panel and button
// must stay inside the safe part of the screen.
class ScreenLayoutTest : public testing_support::EngineFixture {
 protected:
  ScreenLayoutTest() { app::RegisterGameComponents(); }

  static void ShowAll(SceneObject& o) {
    o.SetActive(true);
    for (SceneObject* child : o.GetTransform().Children()) ShowAll(*child);
  }
  static void Walk(SceneObject& o, const std::function<void(SceneObject&)>& visit) {
    visit(o);
    for (SceneObject* child : o.GetTransform().Children()) Walk(*child, visit);
  }
  // The nearest object above with a drawn shape: the panel or button a text sits on.
  static const RectTransform* Backing(SceneObject& o) {
    for (Transform* t = o.GetTransform().Parent(); t; t = t->Parent()) {
      auto* image = t->GetObject().GetComponent<Image>();
      if (image && image->shape != ImageShape::None && t->GetObject().Name() != "Dim")
        return t->GetObject().GetComponent<RectTransform>();
    }
    return nullptr;
  }

  void Check(const char* scene) {
    struct Screen {
      const char* what;
      int w, h;
      SafeInsets insets;
    };
    const Screen screens[] = {
        {"4:3 tablet", 1024, 768, {}},
        {"16:9 desktop", 1920, 1080, {}},
        {"19.5:9 phone with a notch", 2340, 1080, {88, 0, 88, 42}},
    };
    SceneObject* root = engine().FindObject("Interface");
    ASSERT_NE(root, nullptr) << scene;
    ShowAll(*root);
    StepSeconds(1);  // the pops and fades of the panels shown run out
    Canvas& canvas = *root->GetComponent<Canvas>();
    for (const Screen& s : screens) {
      SCOPED_TRACE(fmt::format("{} at {}", scene, s.what));
      Canvas::SetSafeInsets(s.insets);
      auto graphics = Graphics::Offscreen(s.w, s.h);
      canvas.Layout(s.w, s.h);
      const UiRect safe = canvas.SafeArea();
      int texts = 0;
      Walk(*root, [&](SceneObject& o) {
        auto* rect = o.GetComponent<RectTransform>();
        if (!rect || o.Name() == "Dim" || o.Name() == "Safe" || o.Name() == "Panels") return;
        const UiRect r = rect->Rect();
        const bool onScreen = r.max.y < canvas.Size().y + 1000;  // a panel parked above the screen is not shown
        if (auto* image = o.GetComponent<Image>(); image && image->shape != ImageShape::None && onScreen) {
          EXPECT_TRUE(r.Inside(safe)) << o.Path() << " leaves the safe area";
        }
        auto* text = o.GetComponent<Text>();
        if (!text || text->text.empty() || !onScreen) return;
        ++texts;
        const float scale = canvas.ScaleFactor();
        TextBlock block = text->Layout(*graphics, canvas, r.Size().x * scale);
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
    Canvas::SetSafeInsets({});
  }
};

TEST_F(ScreenLayoutTest, EveryLevelScreenFitsEveryScreenShape) {
  app::PlayThroughFlow(engine(), 1, game::GameMode::Regular);  // a level with a tutorial
  Check("level");
}

TEST_F(ScreenLayoutTest, EveryMenuScreenFitsEveryScreenShape) {
  engine().LoadSceneNow("Menu");
  engine().FindObjectOfType<game::components::SettingsController>()->PlayShowAnimation();
  Check("menu");
}

}  // namespace
