/*
 * Checks the transform hierarchy: how local values combine into world values, what reparenting
 * keeps, and how objects and components are looked up through the tree. Positions are compared
 * with a small tolerance because rotation brings rounding errors.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "support/EngineFixture.h"

using platform::SceneObject;
using platform::Vector3;

namespace {

class TransformTest : public testing_support::EngineFixture {};

void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(TransformTest, WorldValuesComposeThroughRotatedScaledParents) {
  auto& root = SceneObject::Create("root");
  root.GetTransform().SetLocalPosition({10, 0, 1});
  root.GetTransform().SetLocalRotation(90);
  root.GetTransform().SetLocalScale({2, 2, 1});
  auto& child = SceneObject::Create("child", &root);
  child.GetTransform().SetLocalPosition({1, 0, 0});
  child.GetTransform().SetLocalRotation(10);

  // The child's (1, 0, 0) is scaled to (2, 0, 0), turned by 90 degrees to (0, 2, 0) and moved by
  // (10, 0, 1), giving (10, 2, 1).
  ExpectNear(child.GetTransform().Position(), {10, 2, 1});
  EXPECT_NEAR(child.GetTransform().Rotation(), 100, 1e-4f);
  ExpectNear(child.GetTransform().LossyScale(), {2, 2, 1});
  ExpectNear(root.GetTransform().InverseTransformPoint({10, 2, 1}), {1, 0, 0});

  child.GetTransform().SetPosition({12, 0, 1});
  ExpectNear(child.GetTransform().Position(), {12, 0, 1});
  // The way back: (12, 0, 1) minus the root's position is (2, 0, 0), turned by -90 degrees (0, -2,
  // 0), halved (0, -1, 0).
  ExpectNear(child.GetTransform().LocalPosition(), {0, -1, 0});
}

TEST_F(TransformTest, ReparentingKeepsWorldValuesWhenAsked) {
  auto& a = SceneObject::Create("a");
  a.GetTransform().SetLocalPosition({5, 5, 0});
  auto& b = SceneObject::Create("b");
  b.GetTransform().SetLocalPosition({1, 2, 0});
  b.GetTransform().SetParent(&a.GetTransform(), true);
  ExpectNear(b.GetTransform().Position(), {1, 2, 0});
  ExpectNear(b.GetTransform().LocalPosition(), {-4, -3, 0});
  // Passing false keeps the local values instead, so the former offset of (-4, -3, 0) becomes the
  // world position.
  b.GetTransform().SetParent(nullptr, false);
  ExpectNear(b.GetTransform().Position(), {-4, -3, 0});
  // An object as its own parent would form a cycle.
  EXPECT_THROW(a.GetTransform().SetParent(&a.GetTransform()), std::logic_error);
}

TEST_F(TransformTest, FindWalksNamesAndComponentsAreFoundUpAndDown) {
  struct Marker : platform::Component {};
  auto& root = SceneObject::Create("root");
  auto& mid = SceneObject::Create("mid", &root);
  auto& leaf = SceneObject::Create("leaf", &mid);
  auto& marker = leaf.AddComponent<Marker>();
  EXPECT_EQ(root.GetTransform().Find("mid/leaf"), &leaf.GetTransform());
  EXPECT_EQ(root.GetTransform().Find("mid/none"), nullptr);
  EXPECT_EQ(leaf.Path(), "root/mid/leaf");
  EXPECT_EQ(engine().FindObject("root/mid/leaf"), &leaf);
  EXPECT_EQ(root.GetComponentInChildren<Marker>(), &marker);
  EXPECT_EQ(leaf.GetComponentInParent<Marker>(), &marker);
  mid.SetActive(false);
  // Switching off "mid" hides the marker below it, although the leaf's own flag is unchanged.
  EXPECT_EQ(root.GetComponentInChildren<Marker>(), nullptr);
  EXPECT_EQ(root.GetComponentInChildren<Marker>(true), &marker);
  EXPECT_EQ(root.GetComponentsInChildren<Marker>(true).size(), 1u);
}

}  // namespace
