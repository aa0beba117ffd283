#pragma once
#include <vector>

#include "platform/core/Vector.h"
#include "platform/render/Affine2D.h"
#include "platform/render/Graphics.h"

namespace platform {

/// Where the view looks: the world point at the centre of the picture and how many pixels a
/// world unit covers. World y points up, pixel y down.
struct ViewTransform {
  Vector2 center;
  float pixelsPerUnit = 32;
  float width = 0, height = 0;  // of the picture, in pixels

  Vector2 ToPixels(Vector2 w) const {
    return {(w.x - center.x) * pixelsPerUnit + width * 0.5f, (center.y - w.y) * pixelsPerUnit + height * 0.5f};
  }
  Vector2 ToWorld(Vector2 px) const {
    return {(px.x - width * 0.5f) / pixelsPerUnit + center.x, center.y - (px.y - height * 0.5f) / pixelsPerUnit};
  }
  Vector2 HalfExtents() const { return {width * 0.5f / pixelsPerUnit, height * 0.5f / pixelsPerUnit}; }
  /// World units to pixels as one affine map.
  Affine2D ToPixelsMap() const {
    return {pixelsPerUnit, 0, 0, -pixelsPerUnit, width * 0.5f - center.x * pixelsPerUnit,
            height * 0.5f + center.y * pixelsPerUnit};
  }
};

/// Collects filled shapes as coloured triangles and hands them to the graphics in as few
/// calls as it can: shapes are batched until the blend mode changes or Flush. Shapes are in
/// model coordinates, mapped by the model transform (SetModel) and then the view.
class Painter {
 public:
  Painter(Graphics& graphics, const ViewTransform& view);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  Graphics& GetGraphics() { return m_Graphics; }
  const ViewTransform& View() const { return m_View; }
  void SetView(const ViewTransform& view);

  /// Model coordinates to world coordinates for the shapes that follow.
  void SetModel(const Affine2D& model);
  const Affine2D& Model() const { return m_Model; }
  /// Shapes in pixel coordinates from now on (until the next SetModel).
  void SetScreenSpace();
  void SetBlend(BlendMode blend);
  /// Every colour drawn from now on is multiplied by `multiply` and then has `add` added: a
  /// colour grade over the whole picture at the cost of one multiply-add per corner. It is
  /// exact, as blending mixes colours linearly and the picture's bottom layer is opaque.
  void SetColorGrade(Color multiply, Color add);
  Color Graded(Color c) const;
  /// How strongly glowing shapes shine now (0: no glow), from the screen effects.
  void SetGlow(float intensity) { m_Glow = intensity; }
  float Glow() const { return m_Glow; }
  /// Pixels one model unit covers (for choosing how finely to draw curves).
  float PixelsPerModelUnit() const { return m_PixelScale; }

  void Triangle(Vector2 a, Vector2 b, Vector2 c, Color color);
  /// A quad a-b-c-d (in order round its edge) with a colour per corner.
  void Quad(Vector2 a, Vector2 b, Vector2 c, Vector2 d, Color ca, Color cb, Color cc, Color cd);
  void Quad(Vector2 a, Vector2 b, Vector2 c, Vector2 d, Color color) { Quad(a, b, c, d, color, color, color, color); }
  /// An axis-aligned rectangle (drawn as a fill, which costs the software renderer less than
  /// two triangles do, when the model map does not turn it).
  void Rect(Vector2 min, Vector2 max, Color color);
  /// A rectangle shaded from `bottom` (at min.y) to `top` (at max.y).
  void VerticalGradient(Vector2 min, Vector2 max, Color bottom, Color top);
  /// A convex polygon, as a fan from its first point.
  void Polygon(const std::vector<Vector2>& points, Color color);
  void Circle(Vector2 center, float radius, Color color);
  /// A disc shaded from `inner` at its centre to `outer` at its rim.
  void RadialGradient(Vector2 center, float radius, Color inner, Color outer);
  void Ring(Vector2 center, float innerRadius, float outerRadius, Color color);
  /// A part of a ring from `fromDegrees` to `toDegrees`, counter-clockwise.
  void Arc(Vector2 center, float innerRadius, float outerRadius, float fromDegrees, float toDegrees, Color color);
  void Line(Vector2 a, Vector2 b, float width, Color color);
  /// A rectangle with rounded corners (radius in model units).
  void RoundedRect(Vector2 min, Vector2 max, float radius, Color color);
  /// A strip of quads along `points`, `widths` wide, coloured per point (trails).
  void Strip(const std::vector<Vector2>& points, const std::vector<float>& widths, const std::vector<Color>& colors);

  /// Triangles made beforehand in model coordinates (a cached mesh), one colour per vertex.
  void Mesh(const std::vector<Vector2>& positions, const std::vector<Rgba8>& colors, const std::vector<int>& indices);

  /// Draws what has been collected.
  void Flush();
  /// Triangles handed to the graphics so far (for tests and benchmarks).
  size_t TrianglesDrawn() const { return m_TrianglesDrawn; }

  /// Segments for a full circle of this radius in model units: finer for bigger circles.
  int Segments(float radius) const;

 private:
  int Add(Vector2 model, Color color);
  void UpdateScale();

  Graphics& m_Graphics;
  ViewTransform m_View;
  Affine2D m_Model;
  Affine2D m_ToPixels;  // view ∘ model
  float m_PixelScale = 1;
  BlendMode m_Blend = BlendMode::Blend;
  Color m_Multiply = Color::White(), m_Add = Color::Clear();
  bool m_Grading = false;
  float m_Glow = 0;
  std::vector<Vertex> m_Vertices;
  std::vector<int> m_Indices;
  size_t m_TrianglesDrawn = 0;
};

}  // namespace platform
