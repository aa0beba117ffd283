#include "platform/store/StoreRetry.h"

namespace platform {

StoreRetry::~StoreRetry() {
  // Only one engine lives at a time; one that has gone took its list of systems with it.
  if (Engine* engine = Engine::CurrentOrNull(); engine && engine->HasSystem(*this)) engine->RemoveSystem(*this);
}

void StoreRetry::Arm() {
  m_Armed = true;
  m_Left = IntervalSeconds;
  // Left attached once added: removing a system from inside the frame would skip the next one.
  if (Engine* engine = Engine::CurrentOrNull(); engine && !engine->HasSystem(*this)) engine->AddSystem(*this);
}

void StoreRetry::Frame() {
  if (!m_Armed) return;
  Engine* engine = Engine::CurrentOrNull();
  m_Left -= engine ? engine->UnscaledDeltaTime() : 0;
  if (m_Left > 0) return;
  m_Armed = false;
  m_Retry();  // arms again when the write is still refused
}

}  // namespace platform
