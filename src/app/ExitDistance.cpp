#include "app/ExitDistance.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

#include "game/level_objects/zones/LevelEndTrigger.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace app {

namespace {

constexpr int64_t MaxCells = 4'000'000;
constexpr int Margin = 4;  // free cells around the level, for ways round its outside

// A collider that stays where it is and stops the hero: not a trigger, not on a moving body.
bool FixedSolid(const platform::Collider2D& c) {
  if (c.IsTrigger() || !c.IsSimulated()) return false;
  const platform::Rigidbody2D* body = c.AttachedRigidbody();
  return !body || body->BodyType() == platform::RigidbodyType2D::Static;
}

}  // namespace

ExitDistance ExitDistance::Build(platform::Engine& engine) {
  ExitDistance d;
  std::vector<platform::Bounds> exits;
  for (auto* exit : engine.FindObjectsOfType<game::components::LevelEndTrigger>()) {
    platform::Vector3 c = exit->GetObject().GetTransform().Position();
    platform::Bounds b{c, {0, 0, 0}};
    if (auto* collider = exit->GetObject().GetComponent<platform::Collider2D>()) b = collider->WorldBounds();
    exits.push_back(b);
    d.m_Exits.push_back({b.center.x, b.center.y});
  }
  if (exits.empty()) return d;
  float lo[2] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  float hi[2] = {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
  auto grow = [&](const platform::Bounds& b) {
    platform::Vector3 mn = b.Min(), mx = b.Max();
    if (!std::isfinite(mn.x) || !std::isfinite(mn.y) || !std::isfinite(mx.x) || !std::isfinite(mx.y)) return;
    lo[0] = std::min(lo[0], mn.x), lo[1] = std::min(lo[1], mn.y);
    hi[0] = std::max(hi[0], mx.x), hi[1] = std::max(hi[1], mx.y);
  };
  for (const platform::Bounds& b : exits) grow(b);
  for (auto* c : engine.FindObjectsOfType<platform::Collider2D>())
    if (FixedSolid(*c)) grow(c->WorldBounds());
  const double w = std::ceil((hi[0] - lo[0]) / CellSize) + 2 * Margin, h = std::ceil((hi[1] - lo[1]) / CellSize) + 2 * Margin;
  if (!(w * h <= MaxCells)) return d;  // a level this large is searched without the grid
  d.m_Width = static_cast<int>(w);
  d.m_Height = static_cast<int>(h);
  d.m_MinX = lo[0] - Margin * CellSize;
  d.m_MinY = lo[1] - Margin * CellSize;
  const size_t cells = static_cast<size_t>(d.m_Width) * static_cast<size_t>(d.m_Height);
  auto centre = [&](int x, int y) {
    return platform::Vector2{d.m_MinX + (static_cast<float>(x) + 0.5f) * CellSize, d.m_MinY + (static_cast<float>(y) + 0.5f) * CellSize};
  };
  std::vector<char> solid(cells, 0);
  const platform::Vector2 probe{CellSize * 0.9f, CellSize * 0.9f};  // short of the cell's edges: a floor's top is not in the cell above
  for (int y = 0; y < d.m_Height; ++y)
    for (int x = 0; x < d.m_Width; ++x) {
      const auto found = platform::Physics2D::OverlapBoxAll(centre(x, y), probe);
      solid[static_cast<size_t>(y) * d.m_Width + x] =
          std::any_of(found.begin(), found.end(), [](const platform::Collider2D* c) { return FixedSolid(*c); });
    }
  // Dijkstra from the exits' cells over free cells, 8 ways (no cutting of solid corners).
  d.m_Distance.assign(cells, -1);
  std::vector<float> best(cells, std::numeric_limits<float>::infinity());
  using Entry = std::pair<float, size_t>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  for (int y = 0; y < d.m_Height; ++y)
    for (int x = 0; x < d.m_Width; ++x) {
      const size_t i = static_cast<size_t>(y) * d.m_Width + x;
      const platform::Vector2 c = centre(x, y);
      for (const platform::Bounds& b : exits)
        if (!solid[i] && b.Contains(c)) {
          best[i] = 0;
          open.push({0.f, i});
        }
    }
  while (!open.empty()) {
    auto [dist, i] = open.top();
    open.pop();
    if (dist > best[i]) continue;
    d.m_Distance[i] = dist;
    const int x = static_cast<int>(i % d.m_Width), y = static_cast<int>(i / d.m_Width);
    auto freeAt = [&](int cx, int cy) {
      return cx >= 0 && cy >= 0 && cx < d.m_Width && cy < d.m_Height && !solid[static_cast<size_t>(cy) * d.m_Width + cx];
    };
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        if ((dx == 0 && dy == 0) || !freeAt(x + dx, y + dy)) continue;
        if (dx != 0 && dy != 0 && (!freeAt(x + dx, y) || !freeAt(x, y + dy))) continue;
        const size_t j = static_cast<size_t>(y + dy) * d.m_Width + (x + dx);
        const float next = dist + CellSize * (dx != 0 && dy != 0 ? 1.41421356f : 1.0f);
        if (next < best[j]) {
          best[j] = next;
          open.push({next, j});
        }
      }
  }
  return d;
}

double ExitDistance::At(platform::Vector2 p) const {
  if (m_Exits.empty()) return -p.x;  // no exit to aim at: onwards is as good as it gets
  double straight = std::numeric_limits<double>::infinity();
  for (platform::Vector2 e : m_Exits) straight = std::min(straight, std::hypot(double(p.x) - e.x, double(p.y) - e.y));
  if (m_Distance.empty() || !std::isfinite(p.x) || !std::isfinite(p.y)) return straight;
  const double fx = (p.x - m_MinX) / CellSize, fy = (p.y - m_MinY) / CellSize;
  if (fx < 0 || fy < 0 || fx >= m_Width || fy >= m_Height) return straight;
  const int cx = static_cast<int>(fx), cy = static_cast<int>(fy);
  // The way from the nearest cells that have one, plus the step to them: the hero's centre
  // may sit in a cell that a slope or an edge makes solid.
  double way = std::numeric_limits<double>::infinity();
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      const int x = cx + dx, y = cy + dy;
      if (x < 0 || y < 0 || x >= m_Width || y >= m_Height) continue;
      const float cell = m_Distance[static_cast<size_t>(y) * m_Width + x];
      if (cell < 0) continue;
      const double ox = m_MinX + (x + 0.5) * CellSize - p.x, oy = m_MinY + (y + 0.5) * CellSize - p.y;
      way = std::min(way, cell + std::hypot(ox, oy));
    }
  return std::isfinite(way) ? way : straight;
}

bool VisitedCells::Visit(platform::Vector2 p, bool runsRight) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  const auto x = static_cast<int64_t>(std::floor(p.x / ExitDistance::CellSize)) & 0x3fffffff;
  const auto y = static_cast<int64_t>(std::floor(p.y / ExitDistance::CellSize)) & 0x3fffffff;
  return m_Seen.insert(static_cast<uint64_t>(x) << 31 | static_cast<uint64_t>(y) << 1 | (runsRight ? 1 : 0)).second;
}

}  // namespace app
