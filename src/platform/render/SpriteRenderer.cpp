#include "platform/render/SpriteRenderer.h"

namespace platform {

std::string ToString(SpriteDrawMode mode) { return EnumToString(mode); }

void SpriteRenderer::Describe(Fields<SpriteRenderer>& f) {
  DescribeBase(f);
  f.Add("material", &SpriteRenderer::material)
      .Add("color", &SpriteRenderer::color)
      .Add("size", &SpriteRenderer::size)
      .Add("drawMode", &SpriteRenderer::drawMode);
}

}  // namespace platform
