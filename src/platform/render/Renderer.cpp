#include "platform/render/Renderer.h"

namespace platform {
namespace {

uint64_t s_NextSerial = 0;

}  // namespace

Renderer::Renderer() : m_Serial(s_NextSerial++) {}

}  // namespace platform
