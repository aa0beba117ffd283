#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Vector.h"
#include "platform/data/Fields.h"

namespace platform {

/// A colour that a palette may replace: "#rrggbb[aa]" as it is, or "@name" for the current
/// palette's colour of that name (a palette that lacks it gives the fallback "@name:#rrggbb",
/// or magenta so the gap shows).
struct PaletteColor {
  Color color;
  int32_t slot = -1;

  constexpr PaletteColor() = default;
  constexpr PaletteColor(Color c) : color(c) {}  // NOLINT: a plain colour is a palette colour
  bool operator==(const PaletteColor&) const = default;
};

template <>
struct FieldCodec<PaletteColor> {
  static void Read(const ValueReader& v, PaletteColor& out, ReadContext& ctx);
};

/// Named colours for one look of the game (a world's sky, ground, hazards...), from
/// data/palettes/NAME.json: {"colors": {"sky": "#9fd3f0", ...}}.
class Palette {
 public:
  /// The index of a colour name, the same for every palette.
  static int32_t Slot(std::string_view name);
  static const std::string& SlotName(int32_t slot);

  /// The named palette, loaded once; throws DataError naming the file and field when it is
  /// broken or missing.
  static std::shared_ptr<const Palette> Get(std::string_view name);
  static bool Exists(std::string_view name);
  /// The palette drawing uses now (none: every "@" colour takes its fallback).
  static const Palette* Current();
  static void SetCurrent(std::shared_ptr<const Palette> palette);
  static void ClearCache();

  const std::string& Name() const { return m_Name; }
  std::optional<Color> Find(int32_t slot) const;
  /// The colour as drawn now: the current palette's where it names a slot.
  static Color Resolve(const PaletteColor& c);

  Palette(std::string name, std::vector<std::optional<Color>> colors) : m_Name(std::move(name)), m_Colors(std::move(colors)) {}

 private:
  std::string m_Name;
  std::vector<std::optional<Color>> m_Colors;  // by slot
};

}  // namespace platform
