#include "platform/render/CameraRigDriver.h"

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/VirtualCamera.h"

namespace platform {

VirtualCamera* CameraRigDriver::LiveVirtualCamera() {
  VirtualCamera* live = nullptr;
  for (VirtualCamera* v : VirtualCamera::All())
    if (v->Awoken() && v->GetObject().ActiveInHierarchy() && v->Enabled() && (!live || v->Priority() > live->Priority())) live = v;
  return live;
}

void CameraRigDriver::LateUpdate() {
  auto* camera = GetObject().GetComponent<Camera>();
  VirtualCamera* live = LiveVirtualCamera();
  if (!camera || !live) return;
  live->UpdateState(Engine::Current().DeltaTime(), camera->Aspect(), camera->designAspect);
  if (m_Snap) live->SnapToTarget();
  m_Snap = false;
  CameraState state = live->State();
  Transform& t = GetTransform();
  t.SetPosition({state.position.x, state.position.y, t.Position().z});
  camera->SetOrthographicSize(state.orthographicSize);
}

}  // namespace platform
