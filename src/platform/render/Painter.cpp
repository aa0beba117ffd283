/*
 * Collects shapes as coloured triangles in pixels and hands them to Graphics in batches. Add maps
 * and grades a corner at once, so a new view, model or colour grade affects only what is added
 * later. Blending belongs to the whole batch, so a change of mode sends the waiting triangles
 * first, and so does Rect before it uses the renderer's own fill. The destructor draws nothing:
 * call Flush after the last shape.
 */
#include "platform/render/Painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {
namespace {

constexpr float Pi = std::numbers::pi_v<float>;
// A batch is handed over once it holds this many vertices, so memory stays small.
constexpr size_t MaxBatchVertices = 1 << 15;


}  // namespace

Painter::Painter(Graphics& graphics, const ViewTransform& view) : m_Graphics(graphics), m_View(view) {
  m_Vertices.reserve(4096);
  m_Indices.reserve(8192);
  UpdateScale();
}

Painter::~Painter() = default;

void Painter::SetView(const ViewTransform& view) {
  m_View = view;
  UpdateScale();
}

void Painter::SetModel(const Affine2D& model) {
  m_Model = model;
  UpdateScale();
}

// Coordinates are taken as pixels from here on. The view is kept, and the next SetView or SetModel
// brings it back into force.
void Painter::SetScreenSpace() {
  m_Model = {};
  m_ToPixels = {};
  m_PixelScale = 1;
}

void Painter::UpdateScale() {
  m_ToPixels = m_View.ToPixelsMap() * m_Model;
  // The floor keeps a model scaled to nothing from causing a division by zero in RoundedRect.
  m_PixelScale = std::max(m_ToPixels.LengthScale(), 1e-6f);
}

void Painter::SetBlend(BlendMode blend) {
  if (blend == m_Blend) return;
  // Must come before the new mode is stored, because Flush draws with the current one.
  Flush();
  m_Blend = blend;
}

void Painter::SetColorGrade(Color multiply, Color add) {
  m_Multiply = multiply;
  // The alpha is dropped because grading changes colour only; Graded passes a colour's own alpha
  // through.
  m_Add = {add.r, add.g, add.b, 0};
  m_Grading = multiply != Color::White() || m_Add != Color::Clear();
}

Color Painter::Graded(Color c) const {
  if (!m_Grading) return c;
  return {c.r * m_Multiply.r + m_Add.r, c.g * m_Multiply.g + m_Add.g, c.b * m_Multiply.b + m_Add.b, c.a};
}

// The index returned holds only until the next Flush, so shapes finish their indices before they
// test the batch size.
int Painter::Add(Vector2 model, Color color) {
  m_Vertices.push_back({m_ToPixels.Apply(model), ToRgba8(Graded(color)), {0, 0}});
  return static_cast<int>(m_Vertices.size() - 1);
}

void Painter::Triangle(Vector2 a, Vector2 b, Vector2 c, Color color) {
  int i = Add(a, color);
  Add(b, color);
  Add(c, color);
  m_Indices.insert(m_Indices.end(), {i, i + 1, i + 2});
  if (m_Vertices.size() > MaxBatchVertices) Flush();
}

// Corners go around the outline; the quad is split along the diagonal from a to c.
void Painter::Quad(Vector2 a, Vector2 b, Vector2 c, Vector2 d, Color ca, Color cb, Color cc, Color cd) {
  int i = Add(a, ca);
  Add(b, cb);
  Add(c, cc);
  Add(d, cd);
  m_Indices.insert(m_Indices.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
  if (m_Vertices.size() > MaxBatchVertices) Flush();
}

void Painter::Rect(Vector2 min, Vector2 max, Color color) {
  // The renderer's fill takes upright rectangles only, so a rotated or skewed map goes through
  // triangles, as does any mode but Blend.
  if (m_ToPixels.b != 0 || m_ToPixels.c != 0 || m_Blend != BlendMode::Blend) {
    Quad(min, {max.x, min.y}, max, {min.x, max.y}, color);
    return;
  }
  // The fill bypasses the batch, so shapes added earlier must go out first to stay underneath.
  Flush();
  // Whole pixels, rounded edge by edge, so that rectangles side by side leave no seam.
  Vector2 a = m_ToPixels.Apply(min), b = m_ToPixels.Apply(max);
  // An edge at 20.6 rounds to 21 for both rectangles that share it. The minimum and maximum are
  // needed because the map may flip an axis.
  float x0 = std::round(std::min(a.x, b.x)), x1 = std::round(std::max(a.x, b.x));
  float y0 = std::round(std::min(a.y, b.y)), y1 = std::round(std::max(a.y, b.y));
  // A rectangle whose edges round to the same pixel, such as 10.1 to 10.4, is not drawn.
  if (x1 <= x0 || y1 <= y0) return;
  PixelRect r{x0, y0, x1 - x0, y1 - y0};
  Color c = Graded(color);
  m_Graphics.FillRect(r, c, c.a >= 1 ? BlendMode::None : BlendMode::Blend);
  m_TrianglesDrawn += 2;
}

void Painter::VerticalGradient(Vector2 min, Vector2 max, Color bottom, Color top) {
  Quad(min, {max.x, min.y}, max, {min.x, max.y}, bottom, bottom, top, top);
}

// A fan from the first point, so the outline must be convex or at least wholly visible from that
// point.
void Painter::Polygon(const std::vector<Vector2>& points, Color color) {
  if (points.size() < 3) return;
  int first = Add(points[0], color);
  for (size_t k = 1; k < points.size(); ++k) Add(points[k], color);
  for (int k = 1; k + 1 < static_cast<int>(points.size()); ++k)
    m_Indices.insert(m_Indices.end(), {first, first + k, first + k + 1});
  if (m_Vertices.size() > MaxBatchVertices) Flush();
}

int Painter::Segments(float radius) const {
  float px = std::fabs(radius) * m_PixelScale;
  // A radius of 100 pixels gets 60 segments; 10 pixels would get 6 and is raised to 10, and 200 is
  // held at 72.
  return std::clamp(static_cast<int>(px * 0.6f), 10, 72);
}

void Painter::Circle(Vector2 center, float radius, Color color) { RadialGradient(center, radius, color, color); }

void Painter::RadialGradient(Vector2 center, float radius, Color inner, Color outer) {
  if (!(radius > 0)) return;
  int n = Segments(radius);
  int c = Add(center, inner);
  for (int k = 0; k < n; ++k) {
    float t = 2 * Pi * k / n;
    Add({center.x + radius * std::cos(t), center.y + radius * std::sin(t)}, outer);
  }
  // The remainder joins the last rim vertex back to the first.
  for (int k = 0; k < n; ++k) m_Indices.insert(m_Indices.end(), {c, c + 1 + k, c + 1 + (k + 1) % n});
  if (m_Vertices.size() > MaxBatchVertices) Flush();
}

void Painter::Ring(Vector2 center, float innerRadius, float outerRadius, Color color) {
  Arc(center, innerRadius, outerRadius, 0, 360, color);
}

void Painter::Arc(Vector2 center, float innerRadius, float outerRadius, float fromDegrees, float toDegrees,
                  Color color) {
  if (!(outerRadius > innerRadius) || !(toDegrees > fromDegrees)) return;
  float span = std::min(toDegrees - fromDegrees, 360.0f);
  // Takes the arc's share of a full circle's segments: 90 degrees of 60 gives 15.
  int n = std::max(2, static_cast<int>(std::ceil(Segments(outerRadius) * span / 360.0f)));
  int first = static_cast<int>(m_Vertices.size());
  // One more pair of vertices than segments, inner then outer. A full ring repeats its first pair
  // at the end instead of wrapping.
  for (int k = 0; k <= n; ++k) {
    float t = (fromDegrees + span * k / n) * Pi / 180.0f;
    Vector2 dir{std::cos(t), std::sin(t)};
    Add(center + dir * innerRadius, color);
    Add(center + dir * outerRadius, color);
  }
  for (int k = 0; k < n; ++k) {
    int i = first + 2 * k;
    m_Indices.insert(m_Indices.end(), {i, i + 1, i + 3, i, i + 3, i + 2});
  }
  if (m_Vertices.size() > MaxBatchVertices) Flush();
}

void Painter::Line(Vector2 a, Vector2 b, float width, Color color) {
  Vector2 d = (b - a).Normalized();
  // A line without length has no direction and draws nothing.
  if (d == Vector2{}) return;
  Vector2 n{-d.y * width * 0.5f, d.x * width * 0.5f};
  Quad(a + n, b + n, b - n, a - n, color);
}

void Painter::RoundedRect(Vector2 min, Vector2 max, float radius, Color color) {
  // At most half the shorter side, where the corners meet and the shape becomes a pill or a
  // circle.
  radius = std::clamp(radius, 0.0f, std::min(max.x - min.x, max.y - min.y) * 0.5f);
  if (radius <= 0) {
    Rect(min, max, color);
    return;
  }
  const int quarter = std::max(2, Segments(radius) / 4);
  // Counterclockwise from the top right, so corner c covers the angles from c * 90 degrees on; the
  // loops below rely on this order.
  const Vector2 corners[4] = {{max.x - radius, max.y - radius}, {min.x + radius, max.y - radius},
                              {min.x + radius, min.y + radius}, {max.x - radius, min.y + radius}};
  // The pieces of this path overlap, which would show in a translucent colour; that takes the
  // single polygon further down.
  if (Graded(color).a >= 1 && m_Blend == BlendMode::Blend) {
    // Opaque: three rectangles for the renderer's own fill, far cheaper for a big panel than
    // triangles, and a quarter disc at each corner; the rectangles and the discs' centres
    // reach a pixel into their neighbours so that no seam shows between the two ways of filling
    // (the software renderer's fans leave a column open beside the middle rectangle at the top
    // and bottom edges otherwise).
    const float pixel = 1.5f / std::max(m_PixelScale, 1e-6f);
    // 1.5 pixels in model units, 0.03 at 50 pixels to the unit; the cap keeps the middle rectangle
    // from sticking out past the sides.
    const float reach = std::min(pixel, radius);
    Rect({min.x + radius - reach, min.y}, {max.x - radius + reach, max.y}, color);
    Rect({min.x, min.y + radius - pixel}, {min.x + radius, max.y - radius + pixel}, color);
    Rect({max.x - radius, min.y + radius - pixel}, {max.x, max.y - radius + pixel}, color);
    const Vector2 inward[4] = {{-pixel, -pixel}, {pixel, -pixel}, {pixel, pixel}, {-pixel, pixel}};
    for (int c = 0; c < 4; ++c) {
      // Taken after the rectangles, since Rect may flush and restart the vertex numbering.
      const int centre = Add(corners[c] + inward[c], color);
      for (int k = 0; k <= quarter; ++k) {
        float t = (c * 90.0f + 90.0f * k / quarter) * Pi / 180.0f;
        Add(corners[c] + Vector2{std::cos(t), std::sin(t)} * radius, color);
        if (k > 0) m_Indices.insert(m_Indices.end(), {centre, centre + k, centre + k + 1});
      }
    }
    if (m_Vertices.size() > MaxBatchVertices) Flush();
    return;
  }
  std::vector<Vector2> outline;
  outline.reserve(static_cast<size_t>(quarter + 1) * 4);
  for (int c = 0; c < 4; ++c)
    for (int k = 0; k <= quarter; ++k) {
      float t = (c * 90.0f + 90.0f * k / quarter) * Pi / 180.0f;
      outline.push_back(corners[c] + Vector2{std::cos(t), std::sin(t)} * radius);
    }
  Polygon(outline, color);
}

void Painter::Strip(const std::vector<Vector2>& points, const std::vector<float>& widths,
                    const std::vector<Color>& colors) {
  size_t n = points.size();
  // Needs a width and a colour for each point; with fewer, nothing is drawn.
  if (n < 2 || widths.size() < n || colors.size() < n) return;
  int first = static_cast<int>(m_Vertices.size());
  for (size_t k = 0; k < n; ++k) {
    // An inner point takes its direction from both neighbours, so the strip bends evenly; an end
    // uses its only segment.
    Vector2 prev = points[k > 0 ? k - 1 : k], next = points[k + 1 < n ? k + 1 : k];
    Vector2 d = (next - prev).Normalized();
    Vector2 side{-d.y * widths[k] * 0.5f, d.x * widths[k] * 0.5f};
    Add(points[k] + side, colors[k]);
    Add(points[k] - side, colors[k]);
  }
  for (int k = 0; k + 1 < static_cast<int>(n); ++k) {
    int i = first + 2 * k;
    m_Indices.insert(m_Indices.end(), {i, i + 1, i + 3, i, i + 3, i + 2});
  }
  if (m_Vertices.size() > MaxBatchVertices) Flush();
}

// Colours arrive packed and are used as they are, without the colour grade. Indices count from the
// mesh's own first vertex and must stay within `positions`.
void Painter::Mesh(const std::vector<Vector2>& positions, const std::vector<Rgba8>& colors,
                   const std::vector<int>& indices) {
  if (positions.empty() || colors.size() < positions.size()) return;
  // Tested before adding, so a mesh is never split; one above the limit goes into an otherwise
  // empty batch.
  if (m_Vertices.size() + positions.size() > MaxBatchVertices) Flush();
  int first = static_cast<int>(m_Vertices.size());
  for (size_t k = 0; k < positions.size(); ++k) m_Vertices.push_back({m_ToPixels.Apply(positions[k]), colors[k], {0, 0}});
  for (int i : indices) m_Indices.push_back(first + i);
}

void Painter::Flush() {
  if (m_Indices.empty()) {
    m_Vertices.clear();
    return;
  }
  m_Graphics.DrawTriangles(m_Vertices, m_Indices, nullptr, m_Blend);
  m_TrianglesDrawn += m_Indices.size() / 3;
  // Both lists are emptied together, because indices are positions in the vertex list.
  m_Vertices.clear();
  m_Indices.clear();
}

}  // namespace platform
