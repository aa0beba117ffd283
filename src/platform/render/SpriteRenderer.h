#pragma once
#include <memory>
#include <string>

#include "platform/core/Enum.h"
#include "platform/core/Vector.h"
#include "platform/render/Renderer.h"

namespace platform {

struct Material;

/// Simple: the sprite stretched over `size`; Tiled: the sprite repeated at its own size to
/// fill `size` (blocks of several cells).
enum class SpriteDrawMode : int32_t { Simple = 0, Tiled = 1 };
std::string ToString(SpriteDrawMode mode);
template <>
struct EnumNames<SpriteDrawMode> {
  static constexpr std::pair<SpriteDrawMode, const char*> Values[] = {{SpriteDrawMode::Simple, "Simple"},
                                                                      {SpriteDrawMode::Tiled, "Tiled"}};
};

/// A sprite: the named material (the look drawn from data/materials), tinted by colour,
/// drawn `size` world units large before the object's scale, centred on the object. An empty
/// material draws nothing.
class SpriteRenderer : public Renderer {
 public:
  std::string material;
  Color color;
  Vector2 size{1, 1};
  SpriteDrawMode drawMode = SpriteDrawMode::Simple;
  /// The way the material's moving parts travel, in the sprite's own axes.
  Vector2 flow{1, 0};

  static void Describe(Fields<SpriteRenderer>& f);
  Color* TintColor() override { return &color; }

  const std::string& Material() const { return material; }
  void SetMaterial(std::string name) { material = std::move(name); }
  SpriteDrawMode DrawMode() const { return drawMode; }
  void SetDrawMode(SpriteDrawMode mode) { drawMode = mode; }

  std::optional<Bounds> DrawBounds(const RenderContext& context) const override;
  void Draw(RenderContext& context) const override;

 private:
  const platform::Material& Look() const;

  mutable std::string m_LoadedName;
  mutable std::shared_ptr<const platform::Material> m_Loaded;
};

}  // namespace platform
