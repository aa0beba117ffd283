#include "platform/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/RenderContext.h"

namespace platform {

std::string ToString(SpriteDrawMode mode) { return EnumToString(mode); }

void SpriteRenderer::Describe(Fields<SpriteRenderer>& f) {
  DescribeBase(f);
  f.Add("material", &SpriteRenderer::material)
      .Add("color", &SpriteRenderer::color)
      .Add("size", &SpriteRenderer::size)
      .Add("drawMode", &SpriteRenderer::drawMode)
      .Add("flow", &SpriteRenderer::flow);
}

const Material& SpriteRenderer::Look() const {
  if (m_LoadedName != material || !m_Loaded) {
    m_LoadedName = material;
    try {
      m_Loaded = MaterialLibrary::Get(material);
    } catch (const std::exception& e) {
      // Drawn as the gap it is, and said once per material change rather than every frame.
      Log::Error(fmt::format("{}: material '{}' not drawn: {}", GetObject().Path(), material, e.what()));
      m_Loaded = std::make_shared<const platform::Material>(MaterialLibrary::Missing());
    }
  }
  return *m_Loaded;
}

std::optional<Bounds> SpriteRenderer::DrawBounds(const RenderContext& context) const {
  Affine2D m = context.ObjectToWorld(GetObject());
  Vector2 half = size * 0.5f;
  Vector2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  for (Vector2 corner : {Vector2{-half.x, -half.y}, Vector2{half.x, -half.y}, Vector2{half.x, half.y}, Vector2{-half.x, half.y}}) {
    Vector2 p = m.Apply(corner);
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  // Moving layers may reach a little past the sprite.
  Vector2 margin = (hi - lo) * 0.25f;
  return Bounds::FromMinMax(Vector3(lo - margin), Vector3(hi + margin));
}

void SpriteRenderer::Draw(RenderContext& context) const {
  if (material.empty()) return;
  MaterialInputs in;
  in.tint = color;
  in.time = context.GameTime();
  in.flow = flow;
  in.size = size;
  in.tiled = drawMode == SpriteDrawMode::Tiled;
  DrawMaterial(context.GetPainter(), Look(), in, context.ObjectToWorld(GetObject()));
}

}  // namespace platform
