#include "platform/render/Renderer.h"

namespace platform {
namespace {

// Kept by the renderers themselves, so that drawing never searches the scene's components.
std::vector<Renderer*>& List() {
  static std::vector<Renderer*> list;
  return list;
}
uint64_t s_NextSerial = 0;

}  // namespace

Renderer::Renderer() : m_Serial(s_NextSerial++), m_Index(List().size()) { List().push_back(this); }

Renderer::~Renderer() {
  // Swap-remove; the drawing order comes from the serials, not from the list.
  auto& list = List();
  Renderer* last = list.back();
  list[m_Index] = last;
  last->m_Index = m_Index;
  list.pop_back();
}

const std::vector<Renderer*>& Renderer::All() { return List(); }

}  // namespace platform
