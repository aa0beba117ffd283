/*
 * Composes local position, rotation and scale up the parent chain into world values, converts
 * points both ways, re-parents objects and notifies watchers. World values are worked out on each
 * call by walking to the root, so there is no cached pose to refresh. The x and y parts go through
 * 2D matrices, while z is summed on its own. Each transform counts the watchers in its subtree,
 * which lets a change skip branches that have none.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string_view>

#include "platform/core/SceneObject.h"

namespace platform {
namespace {

constexpr float DegToRad = std::numbers::pi_v<float> / 180.0f;

}  // namespace

// Scale applies first, then rotation, then translation. With scale (2, 1), rotation 90 and no
// offset, a and d are about 0, b is -1 and c is 2, so the point (1, 0) lands at about (0, 2).
Transform::Affine Transform::LocalMatrix() const {
  float r = m_LocalRotation * DegToRad;
  float cs = std::cos(r), sn = std::sin(r);
  Affine m;
  m.a = cs * m_LocalScale.x;
  m.b = -sn * m_LocalScale.y;
  m.c = sn * m_LocalScale.x;
  m.d = cs * m_LocalScale.y;
  m.tx = m_LocalPosition.x;
  m.ty = m_LocalPosition.y;
  return m;
}

Transform::Affine Transform::WorldMatrix() const {
  Affine m = LocalMatrix();
  for (const Transform* p = Parent(); p; p = p->Parent()) {
    Affine q = p->LocalMatrix();
    Affine r;
    // The parent's matrix multiplies from the left, so a point passes through the child's matrix
    // first and the root's last.
    r.a = q.a * m.a + q.b * m.c;
    r.b = q.a * m.b + q.b * m.d;
    r.c = q.c * m.a + q.d * m.c;
    r.d = q.c * m.b + q.d * m.d;
    r.tx = q.a * m.tx + q.b * m.ty + q.tx;
    r.ty = q.c * m.tx + q.d * m.ty + q.ty;
    m = r;
  }
  return m;
}

// Ancestors' scale and rotation leave z alone; only their z offsets add up.
float Transform::WorldZ() const {
  float z = m_LocalPosition.z;
  for (const Transform* p = Parent(); p; p = p->Parent()) z += p->m_LocalPosition.z;
  return z;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  Affine m = WorldMatrix();
  return {m.a * local.x + m.b * local.y + m.tx, m.c * local.x + m.d * local.y + m.ty, local.z + WorldZ()};
}

Vector3 Transform::Position() const {
  if (!Parent()) return m_LocalPosition;
  Affine m = WorldMatrix();
  return {m.tx, m.ty, WorldZ()};
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  Affine m = WorldMatrix();
  float det = m.a * m.d - m.b * m.c;
  // A scale of 0 on x or y flattens the plane and leaves no inverse, so the result is the zero
  // vector instead of a division by zero.
  if (std::abs(det) < 1e-12f) return {};
  float x = world.x - m.tx, y = world.y - m.ty;
  return {(m.d * x - m.b * y) / det, (-m.c * x + m.a * y) / det, world.z - WorldZ()};
}

void Transform::SetPosition(Vector3 world) {
  SetLocalPosition(Parent() ? Parent()->InverseTransformPoint(world) : world);
}

Vector2 Transform::TransformDirection(Vector2 local) const {
  // Only rotation is applied, so the direction keeps its length whatever the scales are.
  float r = Rotation() * DegToRad;
  float cs = std::cos(r), sn = std::sin(r);
  return {cs * local.x - sn * local.y, sn * local.x + cs * local.y};
}

// The sum is not wrapped: 270 under a parent at 180 reads 450.
float Transform::Rotation() const {
  float r = m_LocalRotation;
  for (const Transform* p = Parent(); p; p = p->Parent()) r += p->m_LocalRotation;
  return r;
}

void Transform::SetRotation(float worldDegrees) {
  SetLocalRotation(worldDegrees - (Parent() ? Parent()->Rotation() : 0.0f));
}

Vector3 Transform::LossyScale() const {
  Vector3 s = m_LocalScale;
  for (const Transform* p = Parent(); p; p = p->Parent())
    s = {s.x * p->m_LocalScale.x, s.y * p->m_LocalScale.y, s.z * p->m_LocalScale.z};
  return s;
}

Transform* Transform::Parent() const {
  SceneObject* p = m_Owner.ParentObject();
  return p ? &p->GetTransform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  // The world values must be read before re-linking, since they are composed through the old
  // parent chain.
  Vector3 pos = Position();
  float rot = Rotation();
  Vector3 scale = LossyScale();
  m_Owner.SetParentObject(parent ? &parent->GetObject() : nullptr);
  if (worldPositionStays) {
    SetPosition(pos);
    SetRotation(rot);
    Vector3 ps = Parent() ? Parent()->LossyScale() : Vector3::One();
    // World scale 6 under a parent scale of 2 gives local 3. Under a parent scale of 0 the world
    // value itself becomes the local one.
    auto safe = [](float a, float b) { return b != 0 ? a / b : a; };
    SetLocalScale({safe(scale.x, ps.x), safe(scale.y, ps.y), safe(scale.z, ps.z)});
  }
}

const std::vector<SceneObject*>& Transform::Children() const { return m_Owner.ChildObjects(); }

Transform& Transform::GetChild(int index) const {
  const auto& children = Children();
  if (index < 0 || index >= static_cast<int>(children.size()))
    throw std::out_of_range("child index out of range");
  return children[index]->GetTransform();
}

// Takes one name per pass and goes down into the first living child that has it, without trying
// later namesakes if the rest of the path fails. An empty path returns this transform, and "A/"
// finds the same child as "A".
Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const Transform* next = nullptr;
    for (SceneObject* child : at->Children()) {
      if (child->IsAlive() && child->Name() == name) {
        next = &child->GetTransform();
        break;
      }
    }
    if (!next) return nullptr;
    at = next;
  }
  return const_cast<Transform*>(at);
}

void Transform::AddWatcher(TransformWatcher& watcher) {
  m_Watchers.push_back(&watcher);
  for (SceneObject* at = &m_Owner; at; at = at->ParentObject()) ++at->GetTransform().m_WatchedBelow;
}

void Transform::RemoveWatcher(TransformWatcher& watcher) {
  auto it = std::find(m_Watchers.begin(), m_Watchers.end(), &watcher);
  // Leaving before the counts are touched keeps them equal to the number of registered watchers.
  if (it == m_Watchers.end()) return;
  *it = m_Watchers.back();
  m_Watchers.pop_back();
  for (SceneObject* at = &m_Owner; at; at = at->ParentObject()) --at->GetTransform().m_WatchedBelow;
}

void Transform::NotifySubtree() {
  // Both loops iterate the live lists, which is why a watcher must not change watchers or the tree
  // from its call.
  for (TransformWatcher* w : m_Watchers) w->OnTransformChanged();
  for (SceneObject* child : m_Owner.ChildObjects())
    if (child->GetTransform().m_WatchedBelow) child->GetTransform().NotifySubtree();
}

void Transform::MoveWatched(SceneObject* from, SceneObject* to) {
  if (!m_WatchedBelow) return;
  // Ancestors common to both chains lose the count here and get it back in the next loop.
  for (SceneObject* at = from; at; at = at->ParentObject()) at->GetTransform().m_WatchedBelow -= m_WatchedBelow;
  for (SceneObject* at = to; at; at = at->ParentObject()) at->GetTransform().m_WatchedBelow += m_WatchedBelow;
}

}  // namespace platform
