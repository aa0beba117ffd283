#pragma once
#include "game/flow/state/AbstractCodeState.h"
#include "platform/async/Routine.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace game {

/// A code state whose work spans frames: each step starts a routine on the container. A
/// routine started on enter is not stopped on exit; both end with the container.
class CoroutineCodeState : public AbstractCodeState {
 public:
  void Attach(platform::Component& parent) override;
  void OnEnter() override;
  void OnUpdate() override;
  void OnExit() override;

  virtual platform::Routine OnEnterCoroutine();
  virtual platform::Routine OnUpdateCoroutine();
  virtual platform::Routine OnExitCoroutine();

 protected:
  platform::Ref<platform::Component> m_Parent;
};

}  // namespace game
