#pragma once
#include <optional>
#include <vector>

#include "platform/render/Palette.h"
#include "platform/render/Renderer.h"

namespace platform {

enum class BackdropShape : int32_t { Hills = 0, Mountains = 1, Clouds = 2, Trees = 3 };
template <>
struct EnumNames<BackdropShape> {
  static constexpr std::pair<BackdropShape, const char*> Values[] = {{BackdropShape::Hills, "hills"},
                                                                     {BackdropShape::Mountains, "mountains"},
                                                                     {BackdropShape::Clouds, "clouds"},
                                                                     {BackdropShape::Trees, "trees"}};
};

/// One band of scenery behind the level. `parallax` is how much of the camera's movement it
/// follows: 1 moves with the level, 0 stays on the screen; far layers lie between.
struct BackdropLayer {
  BackdropShape shape = BackdropShape::Hills;
  PaletteColor color;
  /// Silhouettes: the colour they fade to at their base line (haze); clouds: their undersides.
  std::optional<PaletteColor> shade;
  float parallax = 0.5f;
  /// World height of the band's base line and of its silhouette above it.
  float baseline = 0;
  float height = 3;
  /// Length of one rise and fall, in world units.
  float wavelength = 8;
  float seed = 0;
  /// Clouds drift by this many world units a second.
  float drift = 0;

  static void Describe(Fields<BackdropLayer>& f);
};

/// The sky and the scenery behind a level, drawn from shapes: a vertical gradient and bands
/// of hills, mountains and clouds that move slower than the level as the camera goes by.
class Backdrop : public Renderer {
 public:
  PaletteColor skyTop{Color{0.45f, 0.7f, 0.95f, 1}};
  PaletteColor skyBottom{Color{0.8f, 0.92f, 1, 1}};
  std::vector<BackdropLayer> layers;

  Backdrop() { sortingOrder = -1000; }
  static void Describe(Fields<Backdrop>& f);

  void Draw(RenderContext& context) const override;
};

}  // namespace platform
