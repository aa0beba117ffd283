#include "platform/render/Curve.h"

#include <algorithm>
#include <cmath>

namespace platform {

Curve::Curve(std::vector<Key> keys) : m_Keys(std::move(keys)) {
  std::stable_sort(m_Keys.begin(), m_Keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

Curve Curve::Linear(const std::vector<std::pair<float, float>>& points) {
  std::vector<Key> keys;
  for (auto [t, v] : points) keys.push_back({t, v, 0, 0});
  Curve curve(std::move(keys));
  auto& k = curve.m_Keys;
  for (size_t i = 0; i + 1 < k.size(); ++i) {
    float dt = k[i + 1].time - k[i].time;
    float slope = dt > 0 ? (k[i + 1].value - k[i].value) / dt : 0;
    k[i].outTangent = slope;
    k[i + 1].inTangent = slope;
  }
  return curve;
}

float Curve::Evaluate(float time) const {
  if (m_Keys.empty()) return 0;
  if (std::isnan(time)) return m_Keys.front().value;
  if (time <= m_Keys.front().time) return m_Keys.front().value;
  if (time >= m_Keys.back().time) return m_Keys.back().value;
  auto next = std::upper_bound(m_Keys.begin(), m_Keys.end(), time, [](float t, const Key& k) { return t < k.time; });
  const Key& b = *next;
  const Key& a = *(next - 1);
  float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  float s = (time - a.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

namespace {

struct KeyRecord {
  float time = 0, value = 0, inTangent = 0, outTangent = 0;
  static void Describe(Fields<KeyRecord>& f) {
    f.Add("time", &KeyRecord::time).Add("value", &KeyRecord::value);
    f.Add("inTangent", &KeyRecord::inTangent).Add("outTangent", &KeyRecord::outTangent);
  }
};

}  // namespace

void FieldCodec<Curve>::Read(const ValueReader& v, Curve& out, ReadContext& ctx) {
  size_t n = v.Size();
  if (n == 0) {
    out = Curve();
    return;
  }
  if (v.At(0).IsArray()) {
    std::vector<std::pair<float, float>> points;
    for (size_t i = 0; i < n; ++i) {
      Vector2 p;
      ReadScalar(v.At(i), p);
      points.emplace_back(p.x, p.y);
    }
    out = Curve::Linear(points);
    return;
  }
  std::vector<Curve::Key> keys;
  for (size_t i = 0; i < n; ++i) {
    KeyRecord k;
    ReadValue(v.At(i), k, ctx);
    keys.push_back({k.time, k.value, k.inTangent, k.outTangent});
  }
  out = Curve(std::move(keys));
}

}  // namespace platform
