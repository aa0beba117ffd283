/*
 * Gives each colour name one slot number for the whole process and stores every palette as a
 * vector indexed by those numbers. Reading a "@name" field keeps just the slot and a fallback
 * colour, and Resolve looks the slot up in the current palette at the moment of use. SetCurrent
 * therefore changes such colours without the data being read again. The slot table, the cache and
 * the current palette are shared static state.
 */
#include "platform/render/Palette.h"

#include <map>

#include "platform/core/Engine.h"
#include "platform/data/AssetFile.h"
#include "platform/data/DataError.h"
#include "platform/data/Value.h"
#include "platform/json/Json.h"

namespace platform {
namespace {

// The two members mirror each other: names[byName[n]] is n. Entries are only ever appended, and
// ClearCache leaves them alone, because PaletteColor values already read hold these numbers.
struct Slots {
  std::map<std::string, int32_t, std::less<>> byName;
  std::vector<std::string> names;
};

Slots& TheSlots() {
  static Slots slots;
  return slots;
}

std::map<std::string, std::shared_ptr<const Palette>, std::less<>>& Cache() {
  static std::map<std::string, std::shared_ptr<const Palette>, std::less<>> cache;
  return cache;
}

std::shared_ptr<const Palette>& CurrentPalette() {
  static std::shared_ptr<const Palette> current;
  return current;
}

std::filesystem::path FileOf(std::string_view name) {
  return AssetFile(Engine::Current().DataDir(), "palettes", name);
}

constexpr Color Missing{1, 0, 1, 1};

}  // namespace

int32_t Palette::Slot(std::string_view name) {
  Slots& s = TheSlots();
  if (auto it = s.byName.find(name); it != s.byName.end()) return it->second;
  // Taken before the push, so it equals the position the name is about to get: with two names
  // known, the third gets 2.
  auto index = static_cast<int32_t>(s.names.size());
  s.names.emplace_back(name);
  s.byName.emplace(std::string(name), index);
  return index;
}

// The reference points into a growing vector, so copy the string before calling Slot with a new
// name.
const std::string& Palette::SlotName(int32_t slot) {
  static const std::string none;
  const Slots& s = TheSlots();
  return slot >= 0 && static_cast<size_t>(slot) < s.names.size() ? s.names[static_cast<size_t>(slot)] : none;
}

void FieldCodec<PaletteColor>::Read(const ValueReader& v, PaletteColor& out, ReadContext&) {
  if (v.IsString() && !v.String().empty() && v.String()[0] == '@') {
    std::string text = v.String().substr(1);
    std::string name = text, fallback;
    // "@sky:#9fd3f0" splits into the name "sky" and the fallback "#9fd3f0"; "@sky:" counts as
    // having no fallback.
    if (size_t colon = text.find(':'); colon != std::string::npos) {
      name = text.substr(0, colon);
      fallback = text.substr(colon + 1);
    }
    if (!IsAssetName(name)) v.Fail("expected a palette colour name after '@', got \"" + v.String() + "\"");
    out.slot = Palette::Slot(name);
    out.color = Missing;
    if (!fallback.empty()) {
      // Wrapped as a JSON value so that the fallback goes through the same scalar reader as a
      // plain colour.
      Json f = fallback;
      ReadScalar(ValueReader(f, v.Where()), out.color);
    }
    return;
  }
  // Clears a slot left by an earlier read; otherwise Resolve could still pick the palette's colour
  // over this one.
  out.slot = -1;
  ReadScalar(v, out.color);
}

std::shared_ptr<const Palette> Palette::Get(std::string_view name) {
  // A cached palette is returned without looking at the file again until ClearCache. A load that
  // throws stores nothing, so the next call tries afresh.
  if (auto it = Cache().find(name); it != Cache().end()) return it->second;
  if (!IsAssetName(name)) throw DataError({}, "'" + std::string(name) + "' is not a palette name");
  std::string label = FileOf(name).string();
  Json doc = ParseJson(ReadTextFile(label), label);
  std::vector<std::optional<Color>> colors;
  try {
    ValueReader root(doc);
    if (!root.IsObject()) root.Fail("expected a palette object");
    for (const std::string& key : root.Keys())
      if (key != "colors") root.Member(key).Fail("unknown member");
    if (!root.Has("colors")) throw FieldError("colors", "missing");
    ValueReader list = root.Member("colors");
    if (!list.IsObject()) list.Fail("expected an object of named colours");
    for (const std::string& key : list.Keys()) {
      if (!IsAssetName(key)) list.Member(key).Fail("colour names are letters, digits, '_' and '-'");
      auto slot = static_cast<size_t>(Slot(key));
      // Slots are shared between palettes, so gaps are normal: if the first name here has slot 5,
      // the vector grows to six entries and the others stay empty until named.
      if (colors.size() <= slot) colors.resize(slot + 1);
      Color c;
      ReadScalar(list.Member(key), c);
      colors[slot] = c;
    }
  } catch (const FieldError& e) {
    throw DataError({label, {}, {}, e.Path()}, e.Detail());
  }
  auto palette = std::make_shared<const Palette>(std::string(name), std::move(colors));
  Cache()[std::string(name)] = palette;
  return palette;
}

bool Palette::Exists(std::string_view name) {
  std::error_code ec;
  // The error_code overload reports a file system error as false instead of throwing.
  return Cache().count(name) || (IsAssetName(name) && std::filesystem::is_regular_file(FileOf(name), ec));
}

// The pointer is borrowed: SetCurrent or ClearCache may end its life unless the caller also holds
// a shared_ptr.
const Palette* Palette::Current() { return CurrentPalette().get(); }
void Palette::SetCurrent(std::shared_ptr<const Palette> palette) { CurrentPalette() = std::move(palette); }
void Palette::ClearCache() {
  Cache().clear();
  CurrentPalette().reset();
}

std::optional<Color> Palette::Find(int32_t slot) const {
  // A slot first handed out after this palette was loaded can lie past the end, which simply means
  // the palette lacks that colour.
  if (slot < 0 || static_cast<size_t>(slot) >= m_Colors.size()) return std::nullopt;
  return m_Colors[static_cast<size_t>(slot)];
}

Color Palette::Resolve(const PaletteColor& c) {
  if (c.slot < 0) return c.color;
  if (const Palette* p = Current())
    if (auto found = p->Find(c.slot)) return *found;
  return c.color;
}

}  // namespace platform
