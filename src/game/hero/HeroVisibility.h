#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class SpriteRenderer;
}

namespace game::components {

/// Shows or hides every sprite of the hero at once.
class HeroVisibility : public platform::Component {
 public:
  static HeroVisibility& Instance();

  void Visible(bool enable);

  void Awake() override;

 private:
  // The object's own sprites, then every sprite of the object and its children.
  std::vector<platform::Ref<platform::SpriteRenderer>> m_SpriteComponents;
};

}  // namespace game::components
