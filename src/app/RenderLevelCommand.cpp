#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "app/Options.h"
#include "app/Subcommand.h"
#include "game/level_objects/zones/PushForward.h"
#include "game/level_objects/zones/PushImpulseTrigger.h"
#include "game/progress/LevelImporter.h"
#include "game/utils/Geometry.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/data/DataError.h"
#include "platform/json/Json.h"
#include "platform/render/PngWriter.h"
#include "platform/render/SoftwareCanvas.h"
#include "platform/tilemap/TileLibrary.h"
#include "platform/tilemap/TilePainter.h"
#include "platform/tilemap/Tilemap.h"

namespace app {
namespace {

using platform::Color;
using platform::Vector2;

constexpr int LegendWidth = 240;
constexpr int LegendRow = 20;
constexpr int LegendTop = 56;

Color Hex(uint32_t rgb, float alpha = 1) {
  return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, alpha};
}

// How each kind shows: a fill (translucent for zones) and an outline. Blocks are drawn by
// their tiles; their entries colour the legend only.
struct KindStyle {
  Color fill, outline;
  const char* description;
};

const std::map<std::string, KindStyle, std::less<>>& Styles() {
  static const std::map<std::string, KindStyle, std::less<>> styles = {
      {"Block", {Hex(0x8a5a34), Hex(0x3b2614), "regular block: bounces the hero back"}},
      {"Slope", {Hex(0x5d9b3a), Hex(0x2a4a18), "slope (regular block, triangle)"}},
      {"JumpBlock", {Hex(0xd99a1e), Hex(0x6b4a08), "jump block: launches the hero"}},
      {"JumpDiagonal", {Hex(0xf2c230), Hex(0x6b4a08), "diagonal jump block"}},
      {"PushForward", {Hex(0x3fa7ff, 0.35f), Hex(0x1f6fc0), "push zone (arrow: direction)"}},
      {"PushImpulseTrigger", {Hex(0x8f6bff, 0.35f), Hex(0x5a3ec8), "push impulse zone"}},
      {"SpeedResetTrigger", {Hex(0xff66cc, 0.35f), Hex(0xc0308f), "speed reset zone"}},
      {"Checkpoint", {Hex(0x2bd1c4, 0.30f), Hex(0x139088), "checkpoint"}},
      {"SpawnPoint", {Hex(0x2bd1c4), Hex(0x0c5c57), "spawn point of a checkpoint"}},
      {"LevelEnd", {Hex(0x34e05a, 0.45f), Hex(0x158a2e), "level end (exit)"}},
      {"Lava", {Hex(0xff4a1c, 0.75f), Hex(0xa82000), "rising lava"}},
      {"Hazard", {Hex(0x5c5f6e), Hex(0x2c2e36), "hazard"}},
      {"HeroStart", {Hex(0xffffff), Hex(0x202020), "hero start"}},
      {"LevelBounds", {Hex(0xffd400, 0), Hex(0xffd400), "level bounds (camera)"}},
  };
  return styles;
}

const KindStyle& StyleOf(const std::string& kind) {
  static const KindStyle unknown{Hex(0xff00ff, 0.5f), Hex(0x800080), "object"};
  auto it = Styles().find(kind);
  return it == Styles().end() ? unknown : it->second;
}

bool GroupOn(const game::LevelGroupInfo& g, const std::string& mode) {
  return (mode == "regular" && g.isRegular) || (mode == "rewarded" && g.isRewarded) || (mode == "hard" && g.isHard);
}

// Whether each group's blocks are there in the mode. A group switched off switches off the
// blocks of the groups inside it too, whatever their own flags (BlockGroup::Off reaches
// them before their own group tiles them). Groups come parents first, with their depth.
std::vector<bool> GroupsOn(const std::vector<game::LevelGroupInfo>& groups, const std::string& mode) {
  std::vector<bool> on(groups.size());
  std::vector<bool> enclosing;  // on, per depth, of the groups around the current one
  for (size_t i = 0; i < groups.size(); ++i) {
    auto depth = static_cast<size_t>(groups[i].depth);
    enclosing.resize(depth);
    on[i] = GroupOn(groups[i], mode) && (depth == 0 || enclosing[depth - 1]);
    enclosing.push_back(on[i]);
  }
  return on;
}

// Block groups act on the objects that lay themselves out as blocks; zones, lava, hazards and
// markers are there in every mode.
bool SwitchedByGroups(const game::LevelObjectKinds::Kind* kind) {
  return kind && std::any_of(kind->components.begin(), kind->components.end(),
                             [](const auto& c) { return c.type == "AutoBlock"; });
}

// What the legend lists: the objects a level built in the mode has, by kind, and the blocks
// of groups that are off.
struct Legend {
  std::map<std::string, int> counts;
  int offBlocks = 0;
};

// The object descriptions of the level's template, in the order of ImportedLevel::objects:
// layers hold children, objects none.
void CollectObjectDescs(const platform::Json& node, std::vector<const platform::Json*>& out) {
  auto children = node.find("children");
  if (children == node.end()) return;
  for (const platform::Json& child : *children) {
    if (child.contains("children")) CollectObjectDescs(child, out);
    else out.push_back(&child);
  }
}

// The push of a push zone, in world units (y up), as its component gives it: the impulse
// field, or the component's default when the map leaves it; both kinds reverse the whole
// push when the zone is mirrored. Nothing for other objects.
std::optional<Vector2> PushOf(const platform::Json& desc, bool mirrored) {
  auto components = desc.find("components");
  if (components == desc.end()) return std::nullopt;
  for (const platform::Json& c : *components) {
    Vector2 push;
    std::string type = c.value("type", "");
    if (type == "PushForward") push = game::components::PushForward().impulse;
    else if (type == "PushImpulseTrigger") push = game::components::PushImpulseTrigger().impulse;
    else continue;
    if (c.contains("impulse")) push = {c["impulse"][0].get<float>(), c["impulse"][1].get<float>()};
    return mirrored ? -push : push;
  }
  return std::nullopt;
}

// World (y up) to picture pixels (y down).
struct View {
  Vector2 origin;  // world point at pixel (0, 0)
  float cell;
  Vector2 operator()(Vector2 w) const { return {(w.x - origin.x) * cell, (origin.y - w.y) * cell}; }
};

void FillBox(platform::SoftwareCanvas& c, const View& v, const game::LevelObjectInfo& o, Color fill, Color outline) {
  Vector2 a = v({o.min.x, o.max.y}), b = v({o.max.x, o.min.y});
  c.FillRect(a.x, a.y, b.x - a.x, b.y - a.y, fill);
  c.DrawRect(a.x, a.y, b.x - a.x, b.y - a.y, outline, 2);
}

void Arrow(platform::SoftwareCanvas& c, Vector2 from, Vector2 to, Color color) {
  c.DrawLine(from, to, color);
  Vector2 d = (to - from).Normalized() * 6.0f, n{-d.y, d.x};
  c.FillPolygon({to + d, to - d + n, to - d - n}, color);
}

// An arrow from the zone's centre the way it pushes, reaching most of the way to its edge.
void PushArrow(platform::SoftwareCanvas& c, const View& v, const game::LevelObjectInfo& o, Vector2 push, Color color) {
  if (push.SqrMagnitude() == 0) return;
  Vector2 centre = v({(o.min.x + o.max.x) / 2, (o.min.y + o.max.y) / 2});
  Vector2 dir = Vector2{push.x, -push.y}.Normalized();  // pictures are y down
  float halfW = (o.max.x - o.min.x) * v.cell / 2, halfH = (o.max.y - o.min.y) * v.cell / 2;
  float reach = std::min(dir.x != 0 ? halfW / std::fabs(dir.x) : INFINITY,
                         dir.y != 0 ? halfH / std::fabs(dir.y) : INFINITY);
  float length = std::max(v.cell / 2, reach * 0.6f);
  c.FillRect(centre.x - 2, centre.y - 2, 4, 4, color);
  Arrow(c, centre, centre + dir * length, color);
}

// The cells a block paints: every cell of a rectangle, the cells of a triangle whose centres
// lie inside it or on its slope.
template <class F>
void ForEachBlockCell(const game::LevelObjectInfo& o, F&& action) {
  int left = static_cast<int>(std::lround(o.min.x)), bottom = static_cast<int>(std::lround(o.min.y));
  int width = static_cast<int>(std::lround(o.max.x - o.min.x)), height = static_cast<int>(std::lround(o.max.y - o.min.y));
  for (int x = left; x < left + width; ++x)
    for (int y = bottom; y < bottom + height; ++y)
      if (o.points.size() != 3 || game::utils::Geometry::PointInPolygon({x + 0.5f, y + 0.5f}, o.points)) action(x, y);
}

// `rollhop render-level LEVEL --out FILE.png`: a picture of a level as its map describes it.
class RenderLevelCommand : public Subcommand {
 public:
  const char* Name() const override { return "render-level"; }
  const char* Description() const override { return "draw a level (a name from data/levels, or a .tmj file) into a PNG"; }

  void Configure(CLI::App& command) override {
    command.add_option("level", m_Level, "level name (data/levels/NAME.tmj) or path of a .tmj map")->required();
    command.add_option("--out", m_Out, "PNG file to write")->required();
    command.add_option("--cell", m_Cell, "pixels per cell (4 to 64)")->check(WholeIn(4, 64));
    command.add_option("--mode", m_Mode, "the block groups to show as built: regular, rewarded or hard")
        ->check(CLI::IsMember({"regular", "rewarded", "hard"}));
    command.add_flag("--legend", m_PrintLegend, "also print the legend's counts to standard output");
  }

  int Run(const CommonOptions& options) override {
    auto engine = MakeToolEngine(options);
    try {
      std::filesystem::path file = m_Level.size() > 4 && m_Level.ends_with(".tmj")
                                       ? std::filesystem::path(m_Level)
                                       : game::LevelImporter::LevelFile(m_Level);
      auto kinds = game::LevelObjectKinds::Default();
      // The full import, so that a level the game could not build shows its error, not a picture.
      game::ImportedLevel level = game::LevelImporter::ImportFile(file, *kinds);
      Legend legend = Count(level, *kinds);
      platform::SoftwareCanvas canvas = Draw(level, *kinds, legend);
      platform::PngWriter::Write(m_Out, {canvas.Width(), canvas.Height(), canvas.Pixels()});
      std::cout << fmt::format("{}: {} x {} px\n", m_Out, canvas.Width(), canvas.Height());
      if (m_PrintLegend) {
        std::cout << fmt::format("{}, {} mode:\n", level.name, m_Mode);
        for (const std::string& row : LegendRows(legend)) std::cout << "  " << row << "\n";
      }
    } catch (const std::exception& e) {
      std::cerr << e.what() << "\n";
      return 1;
    }
    return 0;
  }

 private:
  // Counts what the level built in the chosen mode has.
  Legend Count(const game::ImportedLevel& level, const game::LevelObjectKinds& kinds) const {
    std::vector<bool> on = GroupsOn(level.groups, m_Mode);
    Legend legend;
    for (const auto& o : level.objects) {
      if (SwitchedByGroups(kinds.Find(o.kind)) && !on[o.group]) ++legend.offBlocks;
      else ++legend.counts[o.kind];
    }
    return legend;
  }

  static std::string Row(const std::string& what, int count) { return fmt::format("{} x{}", what, count); }
  static std::string OffRow(const Legend& legend) { return Row("blocks of groups off in this mode", legend.offBlocks); }
  static std::vector<std::string> LegendRows(const Legend& legend) {
    std::vector<std::string> rows;
    for (const auto& [kind, count] : legend.counts) rows.push_back(Row(kind, count));
    rows.push_back(OffRow(legend));
    return rows;
  }

  static constexpr int MaxPicturePixels = 16384;

  platform::SoftwareCanvas Draw(const game::ImportedLevel& level, const game::LevelObjectKinds& kinds,
                                const Legend& legend) {
    // The picture covers the map and everything placed outside it, with a cell to spare.
    float minX = 0, minY = 0, maxX = static_cast<float>(level.width), maxY = static_cast<float>(level.height);
    for (const auto& o : level.objects) {
      minX = std::min(minX, std::floor(o.min.x));
      minY = std::min(minY, std::floor(o.min.y));
      maxX = std::max(maxX, std::ceil(o.max.x));
      maxY = std::max(maxY, std::ceil(o.max.y));
    }
    minX -= 1, minY -= 1, maxX += 1, maxY += 1;
    const float cell = static_cast<float>(m_Cell);
    const std::vector<bool> groupsOn = GroupsOn(level.groups, m_Mode);
    std::vector<const platform::Json*> descs;
    CollectObjectDescs(*level.templateDocument, descs);
    if (descs.size() != level.objects.size()) throw std::logic_error("the level's template does not match its objects");
    // Sizes past what a picture can hold are refused by the map's name, before any cast.
    const double width = (static_cast<double>(maxX) - minX) * cell, height = (static_cast<double>(maxY) - minY) * cell;
    if (width > MaxPicturePixels || height > MaxPicturePixels)
      throw std::runtime_error(fmt::format("{}: the picture would be {:.0f} x {:.0f} px, more than {} px a side; try a smaller --cell",
                                           level.file, width, height, MaxPicturePixels));
    const int mapWidth = static_cast<int>(width), mapHeight = static_cast<int>(height);
    const int legendHeight = LegendTop + LegendRow * static_cast<int>(legend.counts.size() + 2);
    platform::SoftwareCanvas canvas(mapWidth + LegendWidth, std::max(mapHeight, legendHeight));
    const View view{{minX, maxY}, cell};

    canvas.Clear(Hex(0x1d2733));
    Vector2 mapTop = view({0, static_cast<float>(level.height)});
    canvas.FillRect(mapTop.x, mapTop.y, level.width * cell, level.height * cell, Hex(0x9fd3f0));

    // Blocks of the groups that are on paint the tilemap, as a built level does.
    auto& tilemap = platform::SceneObject::Create("Tiles").AddComponent<platform::Tilemap>();
    for (const auto& o : level.objects) {
      const auto* kind = kinds.Find(o.kind);
      if (!kind || !kind->block || kind->previewTile.empty()) continue;
      if (SwitchedByGroups(kind) && !groupsOn[o.group]) continue;
      auto tile = platform::TileLibrary::Get(kind->previewTile);
      ForEachBlockCell(o, [&](int x, int y) { tilemap.SetTile({x, y, 0}, tile); });
    }
    platform::TilePainter::PaintTilemap(canvas, tilemap, view.origin, cell);

    for (size_t i = 0; i < level.objects.size(); ++i) {
      const auto& o = level.objects[i];
      const auto* kind = kinds.Find(o.kind);
      const KindStyle& style = StyleOf(o.kind);
      bool on = !SwitchedByGroups(kind) || groupsOn[o.group];
      if (kind && kind->block) {
        // The block's own outline; blocks of groups that are off show as a dim outline only.
        Color outline = on ? style.outline : Hex(0xffffff, 0.45f);
        if (o.points.size() == 3) {
          std::vector<Vector2> px;
          for (Vector2 p : o.points) px.push_back(view(p));
          if (!on) canvas.FillPolygon(px, Hex(0xffffff, 0.12f));
          canvas.DrawPolygon(px, outline);
        } else {
          Vector2 a = view({o.min.x, o.max.y}), b = view({o.max.x, o.min.y});
          if (!on) canvas.FillRect(a.x, a.y, b.x - a.x, b.y - a.y, Hex(0xffffff, 0.12f));
          canvas.DrawRect(a.x, a.y, b.x - a.x, b.y - a.y, outline);
        }
        continue;
      }
      if (o.kind == "Hazard") {
        auto tile = platform::TileLibrary::Get("hazard");
        ForEachBlockCell(o, [&](int x, int y) {
          Vector2 p = view({static_cast<float>(x), static_cast<float>(y + 1)});
          platform::TilePainter::Paint(canvas, tile->GetLook({x, y, 0}, tilemap), p.x, p.y, cell);
        });
        continue;
      }
      if (o.kind == "LevelBounds") {
        std::vector<Vector2> px;
        for (Vector2 p : o.points) px.push_back(view(p));
        for (int k = 0; k < 2; ++k) {
          for (Vector2& p : px) p = p + Vector2{static_cast<float>(k), 0};
          canvas.DrawPolygon(px, style.outline);
        }
        continue;
      }
      if (o.kind == "HeroStart" || o.kind == "SpawnPoint") {
        Vector2 c = view({(o.min.x + o.max.x) / 2, (o.min.y + o.max.y) / 2});
        float r = cell * (o.kind == "HeroStart" ? 0.45f : 0.3f);
        canvas.FillPolygon({{c.x, c.y - r}, {c.x + r, c.y}, {c.x, c.y + r}, {c.x - r, c.y}}, style.fill);
        canvas.DrawPolygon({{c.x, c.y - r}, {c.x + r, c.y}, {c.x, c.y + r}, {c.x - r, c.y}}, style.outline);
        if (o.kind == "HeroStart") canvas.FillRect(c.x - r / 3, c.y - r / 3, r * 2 / 3, r * 2 / 3, style.outline);
        continue;
      }
      FillBox(canvas, view, o, style.fill, style.outline);
      if (auto push = PushOf(*descs[i], o.flipX)) PushArrow(canvas, view, o, *push, style.outline);
    }

    // A grid of cells, stronger every five cells and on the world axes.
    for (float x = std::ceil(minX); x <= maxX; ++x) {
      int ix = static_cast<int>(x);
      Color color = ix == 0 ? Hex(0xffffff, 0.6f) : ix % 5 == 0 ? Hex(0x000000, 0.22f) : Hex(0x000000, 0.08f);
      canvas.DrawLine(view({x, maxY}), view({x, minY}), color);
    }
    for (float y = std::ceil(minY); y <= maxY; ++y) {
      int iy = static_cast<int>(y);
      Color color = iy == 0 ? Hex(0xffffff, 0.6f) : iy % 5 == 0 ? Hex(0x000000, 0.22f) : Hex(0x000000, 0.08f);
      canvas.DrawLine(view({minX, y}), view({maxX, y}), color);
    }

    DrawLegend(canvas, level, legend, mapWidth);
    return canvas;
  }

  void DrawLegend(platform::SoftwareCanvas& canvas, const game::ImportedLevel& level, const Legend& legend, int left) {
    const float x = static_cast<float>(left) + 12;
    canvas.FillRect(static_cast<float>(left), 0, LegendWidth, static_cast<float>(canvas.Height()), Hex(0x11161d));
    canvas.DrawText(x, 8, level.name, Hex(0xffffff), 16);
    canvas.DrawText(x, 30, fmt::format("{} x {} cells, {} mode", level.width, level.height, m_Mode), Hex(0xb0b8c0), 11);
    float y = LegendTop;
    for (const auto& [kind, count] : legend.counts) {
      const KindStyle& style = StyleOf(kind);
      Color swatch = style.fill;
      swatch.a = std::max(swatch.a, 0.6f);
      canvas.FillRect(x, y, 14, 14, swatch);
      canvas.DrawRect(x, y, 14, 14, style.outline, 2);
      canvas.DrawText(x + 22, y, Row(kind, count), Hex(0xe8edf2), 11);
      y += LegendRow;
    }
    canvas.DrawRect(x, y + 4, 14, 14, Hex(0xffffff, 0.45f));
    canvas.DrawText(x + 22, y + 3, OffRow(legend), Hex(0xb0b8c0), 10);
  }

  std::string m_Level, m_Out;
  int m_Cell = 16;
  std::string m_Mode = "regular";
  bool m_PrintLegend = false;
};

const bool registered = RegisterSubcommand(std::make_unique<RenderLevelCommand>());

}  // namespace
}  // namespace app
