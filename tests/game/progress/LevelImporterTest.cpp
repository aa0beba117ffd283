/*
 * Exercises the importer that turns a Tiled map into a scene template, from placement on the grid
 * to the wording of its errors. Helpers build maps as JSON and the fixture passes their text to
 * Read, which yields the template document with lists of objects and groups, or to Import, which
 * also has the component fields read. Tests then pick objects out of the template with Child and
 * Component, or catch a DataError and compare its file, object and field. The later ones put the
 * repository's levels, a Tiled export and the documented example through the same importer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <vector>
#include <unistd.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/hero/RegisterHeroComponents.h"
#include "game/level_objects/RegisterLevelComponents.h"
#include "game/level_objects/blocks/AutoBlock.h"
#include "game/level_objects/zones/SpawnPosition.h"
#include "game/progress/RegisterProgressComponents.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/physics/RegisterPhysicsComponents.h"
#include "platform/render/RegisterRenderComponents.h"
#include "platform/tilemap/RegisterTilemapComponents.h"
#include "game/progress/LevelImporter.h"
#include "platform/data/DataError.h"
#include "platform/data/SceneLoader.h"
#include "platform/json/Json.h"
#include "support/EngineFixture.h"

using game::ImportedLevel;
using game::LevelImporter;
using game::LevelObjectKinds;
using Json = nlohmann::json;

namespace {

// Records whether the game counted as running when its field was read.
struct PlayingFlag {};
struct PlayingProbe : platform::Component {
  // Static because the component is built during the import and the test never holds the instance.
  // It outlives a single import, so it has to be cleared before each one.
  static inline std::vector<bool> seen;
  PlayingFlag probe;
  static void Describe(platform::Fields<PlayingProbe>& f) { f.Add("probe", &PlayingProbe::probe); }
};

}  // namespace

// The unnamed namespace is closed around this because a template of platform can only be
// specialised from a namespace that encloses it. PlayingFlag remains visible, being in the same
// translation unit.
template <>
struct platform::FieldCodec<PlayingFlag> {
  // The value itself is ignored. Each read adds one entry, so the length of the list also tells
  // how often the field was read.
  static void Read(const ValueReader&, PlayingFlag&, ReadContext&) {
    PlayingProbe::seen.push_back(platform::Engine::Current().IsPlaying());
  }
};

namespace {

// A map of 20 x 10 cells; objects are given in pixels, y down, as Tiled writes them.
Json Map(Json objects, Json extraLayers = Json::array()) {
  Json layers = Json::array();
  // This layer goes first because Child searches only the template's first child. It carries a
  // property, and undeclared properties are errors, so tests with their own kinds table erase
  // "properties" from it.
  layers.push_back({{"name", "Regular"}, {"type", "objectgroup"}, {"visible", true}, {"opacity", 1}, {"objects", objects},
                    {"properties", Json::array({{{"name", "isRegular"}, {"type", "bool"}, {"value", true}}})}});
  for (auto& l : extraLayers) layers.push_back(l);
  // The map is 640 x 320 px. The game counts y upwards from the bottom edge, so a Tiled y of 256
  // is (320 - 256) / 32 = 2 cells up.
  return {{"type", "map"}, {"orientation", "orthogonal"}, {"tilewidth", 32}, {"tileheight", 32},
          {"width", 20}, {"height", 10}, {"infinite", false}, {"layers", layers}};
}

Json Rect(int id, const char* type, double x, double y, double w, double h, Json props = nullptr) {
  // Width and height are in pixels and x, y is the top left corner, so the bottom edge lies at y +
  // h.
  Json o = {{"id", id}, {"type", type}, {"x", x}, {"y", y}, {"width", w}, {"height", h}, {"rotation", 0}};
  // Without props the key is left out altogether, as opposed to being present with an empty list.
  if (!props.is_null()) o["properties"] = props;
  return o;
}
Json Point(int id, const char* type, double x, double y) {
  return {{"id", id}, {"type", type}, {"x", x}, {"y", y}, {"point", true}};
}
Json Poly(int id, const char* type, double x, double y, Json points) {
  // Polygon points are offsets from x, y, so the outline moves with the object.
  return {{"id", id}, {"type", type}, {"x", x}, {"y", y}, {"polygon", points}};
}
Json Prop(const char* name, const char* type, Json value) { return {{"name", name}, {"type", type}, {"value", value}}; }

// The smallest playable map: a floor, a start, an exit.
Json Minimal(Json more = Json::array()) {
  // The order matters to the tests that edit a map by index: 0 is the floor, 1 the start, 2 the
  // exit, and added objects follow from 3. The floor's top is at 2 cells and the start, at 240 px,
  // is 2.5 cells up, in the cell resting on it.
  Json objects = Json::array({Rect(1, "Block", 0, 256, 640, 64), Point(2, "HeroStart", 48, 240),
                              Rect(3, "LevelEnd", 544, 160, 64, 96)});
  for (auto& o : more) objects.push_back(o);
  return Map(objects);
}

class LevelImporterTest : public testing_support::EngineFixture {
 protected:
  LevelImporterTest() {
    // The real kinds the table and the hero template name.
    auto& registry = platform::ComponentRegistry::Global();
    platform::RegisterPhysicsComponents(registry);
    platform::RegisterRenderComponents(registry);
    platform::RegisterTilemapComponents(registry);
    game::RegisterProgressComponents(registry);
    game::RegisterHeroComponents(registry);
    game::RegisterLevelComponents(registry);
    // The name has to match the type string in the probe's kinds table, as that is how the
    // component is looked up.
    registry.Add<PlayingProbe>("PlayingProbe");
  }

  // Initialised before the constructor body registers anything, which works because kinds are
  // checked against the registry only when a map uses them. This is a mere reference, so the table
  // must be owned elsewhere for the whole test.
  const LevelObjectKinds& kinds = *LevelObjectKinds::Default();

  // The third argument names the template's root, and so also begins the path of a resolved
  // reference, as in test/Regular/SpawnPoint 10.
  ImportedLevel Read(const Json& map) { return LevelImporter::Read(map.dump(), "test.tmj", "test", kinds); }
  ImportedLevel Import(const Json& map) { return LevelImporter::Import(map.dump(), "test.tmj", "test", kinds); }
  static Json Template(const ImportedLevel& level) { return *level.templateDocument; }
  // The description of the object named `name` in the template's first layer.
  static Json Child(const ImportedLevel& level, const std::string& name) {
    // Kept in a local because the loop runs over a reference into it. Looping over the returned
    // temporary directly would leave that reference dangling before C++23.
    Json t = Template(level);
    for (const Json& c : t["children"][0]["children"])
      if (c["name"] == name) return c;
    // Marks the test as failed but does not end it, so the caller goes on with a null value.
    ADD_FAILURE() << "no object " << name;
    return {};
  }
  static Json Component(const Json& object, const char* type) {
    for (const Json& c : object["components"])
      if (c["type"] == type) return c;
    ADD_FAILURE() << "no component " << type;
    return {};
  }
};

TEST_F(LevelImporterTest, ABlockIsLaidOutOnTheGrid) {
  // Cells 4 to 6 in x and -1 to 0 in y: 128 px from the left, its top 9 cells down.
  ImportedLevel level = Read(Minimal({Rect(7, "Block", 128, 288, 96, 64)}));
  Json block = Child(level, "Block 7");
  // The position is the rectangle's centre. In x it spans 4 to 7, giving 5.5. Its top is 10 - 9 =
  // 1 and its bottom -1, giving 0, so an object may reach below the map's lowest row.
  EXPECT_EQ(block["position"], Json::array({5.5, 0.0, 0.5}));
  // The size of a block is in its scale, which is why its collider below stays 1 x 1. Putting the
  // size in both would apply it twice.
  EXPECT_EQ(block["scale"], Json::array({3.0, 2.0, 1}));
  Json autoBlock = Component(block, "AutoBlock");
  EXPECT_EQ(autoBlock["x"], 5);
  EXPECT_EQ(autoBlock["y"], 0);
  EXPECT_EQ(autoBlock["width"], 3);
  EXPECT_EQ(autoBlock["height"], 2);
  EXPECT_EQ(autoBlock["flipX"], false);
  EXPECT_EQ(Component(block, "BoxCollider2D")["size"], Json::array({1, 1}));

  // Even sizes sit on a cell edge: a 2 x 2 block over cells 0..1 has its grid cell at 1.
  level = Read(Minimal({Rect(8, "Block", 0, 256, 64, 64)}));
  EXPECT_EQ(Child(level, "Block 8")["position"], Json::array({1.0, 1.0, 0.5}));
  EXPECT_EQ(Component(Child(level, "Block 8"), "AutoBlock")["x"], 1);
}

TEST_F(LevelImporterTest, TrianglesTakeTheirFlipsFromTheRightAngle) {
  // A 3 x 3 triangle over cells 0..2 x 0..2 (Tiled y 224..320), right angle at each corner.
  struct Case {
    Json points;  // relative to (0, 224)
    bool flipX, flipY;
    // Corners in a unit square around the centre, with y up: (px / 96 - 0.5, 0.5 - py / 96). The
    // point (0, 96) becomes (-0.5, -0.5).
    Json local;
  };
  // An unflipped triangle has its right angle at the bottom left. Bottom right sets flipX, top
  // left flipY, and top right both. The right angle stands at different places in the point lists,
  // so it has to be found from the geometry and not from the order.
  const Case cases[] = {
      {Json::array({{{"x", 0}, {"y", 0}}, {{"x", 0}, {"y", 96}}, {{"x", 96}, {"y", 96}}}), false, false,
       Json::array({{-0.5, 0.5}, {-0.5, -0.5}, {0.5, -0.5}})},
      {Json::array({{{"x", 96}, {"y", 0}}, {{"x", 0}, {"y", 96}}, {{"x", 96}, {"y", 96}}}), true, false,
       Json::array({{0.5, 0.5}, {-0.5, -0.5}, {0.5, -0.5}})},
      {Json::array({{{"x", 96}, {"y", 0}}, {{"x", 0}, {"y", 96}}, {{"x", 0}, {"y", 0}}}), false, true,
       Json::array({{0.5, 0.5}, {-0.5, -0.5}, {-0.5, 0.5}})},
      {Json::array({{{"x", 96}, {"y", 0}}, {{"x", 0}, {"y", 0}}, {{"x", 96}, {"y", 96}}}), true, true,
       Json::array({{0.5, 0.5}, {-0.5, 0.5}, {0.5, -0.5}})},
  };
  for (const auto& c : cases) {
    ImportedLevel level = Read(Minimal({Poly(9, "JumpDiagonal", 0, 224, c.points)}));
    Json tri = Child(level, "JumpDiagonal 9");
    EXPECT_EQ(tri["position"], Json::array({1.5, 1.5, 0.5}));
    EXPECT_EQ(Component(tri, "AutoBlock")["flipX"], c.flipX) << c.points;
    EXPECT_EQ(Component(tri, "AutoBlock")["flipY"], c.flipY) << c.points;
    EXPECT_EQ(Component(tri, "AutoBlock")["x"], 1);
    // The corners must also come out in the order in which the map lists them, since the arrays
    // are compared element by element.
    EXPECT_EQ(Component(tri, "PolygonCollider2D")["points"], c.local);
    EXPECT_EQ(level.objects.back().points.size(), 3u);
  }
}

TEST_F(LevelImporterTest, PointsPropertiesLayersAndReferences) {
  Json spawn = Point(10, "SpawnPoint", 300, 230);  // cell (9, 2)
  Json checkpoint = Rect(11, "Checkpoint", 288, 192, 64, 64,
                         Json::array({Prop("isSpawnRightDirection", "bool", false), Prop("spawnPoint", "object", 10)}));
  // A vector is written as a string of two numbers, and arrives in the template as an array of
  // numbers.
  Json push = Rect(12, "PushForward", 64, 224, 96, 32,
                   Json::array({Prop("impulse", "string", "1200, -3.5"), Prop("flip", "bool", true)}));
  // A whole number is accepted for this decimal field. The check against 1.0 below passes for
  // either form, as nlohmann compares integers and floats by value.
  Json lava = Rect(13, "Lava", 0, 320, 640, 64, Json::array({Prop("liftSpeed", "int", 1)}));
  Json rewarded = {{"name", "Easy"}, {"type", "objectgroup"}, {"visible", true}, {"opacity", 1},
                   {"objects", Json::array({Rect(20, "Block", 320, 224, 32, 32)})},
                   {"properties", Json::array({Prop("isRegular", "bool", false), Prop("isRewarded", "bool", true)})}};
  Json map = Map(Json::array({Rect(1, "Block", 0, 256, 640, 64), Point(2, "HeroStart", 48, 240),
                              Rect(3, "LevelEnd", 544, 160, 64, 96), spawn, checkpoint, push, lava}),
                 Json::array({rewarded}));
  map["properties"] = Json::array({Prop("forceHard", "bool", true)});
  ImportedLevel level = Import(map);
  Json t = Template(level);

  EXPECT_EQ(t["name"], "test");
  EXPECT_EQ(t["components"][0]["type"], "LevelBlocks");
  EXPECT_EQ(t["components"][0]["forceHard"], true);
  ASSERT_EQ(t["children"].size(), 2u);
  // The whole object is compared, so a flag that the layer does not set, here isHard, must be
  // absent and not written as false.
  EXPECT_EQ(t["children"][1]["components"][0], (Json{{"type", "BlockGroup"}, {"isRegular", false}, {"isRewarded", true}}));
  ASSERT_EQ(level.groups.size(), 2u);
  EXPECT_TRUE(level.groups[1].isRewarded);
  EXPECT_FALSE(level.groups[1].isRegular);

  EXPECT_EQ(Child(level, "HeroStart 2")["template"], "hero");
  EXPECT_EQ(Child(level, "HeroStart 2")["position"], Json::array({1.5, 2.5, 0.0}));
  // Points snap to the middle of their cell: 300 / 32 is 9.375 and (320 - 230) / 32 is 2.8125,
  // which is cell (9, 2) with its centre at (9.5, 2.5).
  EXPECT_EQ(Child(level, "SpawnPoint 10")["position"], Json::array({9.5, 2.5, 0.0}));
  Json cp = Child(level, "Checkpoint 11");
  EXPECT_EQ(Component(cp, "CheckpointTrigger")["isSpawnRightDirection"], false);
  // The map refers to the spawn point by id. The template holds a path instead, made of the map's
  // name, the layer's name and the object's name.
  EXPECT_EQ(Component(cp, "SpawnPosition")["spawnPoint"], "test/Regular/SpawnPoint 10");
  // Unlike a block, a checkpoint has its size in the collider: 64 px are 2 cells.
  EXPECT_EQ(Component(cp, "BoxCollider2D")["size"], Json::array({2.0, 2.0}));
  EXPECT_EQ(Component(cp, "BoxCollider2D")["isTrigger"], true);
  Json pf = Child(level, "PushForward 12");
  EXPECT_EQ(Component(pf, "PushForward")["impulse"], Json::array({1200.0, -3.5}));
  EXPECT_EQ(Component(pf, "RepeatAutoSize")["flip"], true);
  // The flip appears twice, as a field and as a negative x scale. The scale keeps a magnitude of 1
  // although the rectangle is 3 cells wide.
  EXPECT_EQ(pf["scale"], Json::array({-1.0, 1.0, 1}));
  EXPECT_EQ(Component(Child(level, "Lava 13"), "LavaLift")["liftSpeed"], 1.0);

  // The template builds into real objects with the fields set (as while editing, where the
  // spawn marker stays).
  engine().SetPlaying(false);
  platform::Templates::Define("levels/test", level.templateDocument);
  platform::SceneObject& root = platform::Templates::Instantiate("levels/test");
  auto* position = root.GetComponentInChildren<game::components::SpawnPosition>();
  ASSERT_NE(position, nullptr);
  ASSERT_TRUE(position->spawnPoint);
  EXPECT_EQ(position->spawnPoint->Name(), "SpawnPoint 10");
  // One is the floor and one the block of the second layer, so both layers have been built.
  EXPECT_EQ(root.GetComponentsInChildren<game::components::AutoBlock>().size(), 2u);
}

TEST_F(LevelImporterTest, ImportRunsInEditingModeAndRestoresIt) {
  // The probe hangs on the map itself, so even a map without objects reads its field exactly once.
  auto probeKinds = LevelObjectKinds::Parse(R"({"map": {"components": [{"type": "PlayingProbe", "probe": 1}]},
                                               "layer": {}, "kinds": {}})",
                                            "kinds.json");
  // Both starting modes are needed: an import that simply switched playing on at the end would
  // pass the first round and fail the second.
  for (bool playing : {true, false}) {
    engine().SetPlaying(playing);
    PlayingProbe::seen.clear();
    Json map = Map(Json::array());
    map["layers"][0].erase("properties");
    LevelImporter::Import(map.dump(), "test.tmj", "test", *probeKinds);
    // Comparing the whole list checks two things: the field was read once, and the game did not
    // count as running at that moment.
    EXPECT_EQ(PlayingProbe::seen, std::vector<bool>{false});
    EXPECT_EQ(engine().IsPlaying(), playing);
    // An empty object is no map, so this import throws. The mode has to be restored on that way
    // out as well.
    EXPECT_THROW(Import(Json::object()), platform::DataError);
    EXPECT_EQ(engine().IsPlaying(), playing);
  }
}

// One mistake and the place it must be reported at. The change edits a complete map in place. The
// object is written as "#" and its id, as the layer's quoted name, as (map) for the map itself, or
// as (object) for an entry that is not an object and so has no id.
struct Broken {
  const char* what;
  std::function<void(Json&)> change;
  const char* object;
  const char* field;
};

// Returns a reference so that edits reach the map. Index and id differ by one in Minimal: index 0
// is object #1.
Json& ObjectOf(Json& map, int index) { return map["layers"][0]["objects"][index]; }

TEST_F(LevelImporterTest, ABrokenMapFailsNamingFileObjectAndField) {
  const Broken cases[] = {
      {"unknown type", [](Json& m) { ObjectOf(m, 0)["type"] = "Blok"; }, "#1", "type"},
      {"no type", [](Json& m) { ObjectOf(m, 0).erase("type"); }, "#1", "type"},
      {"missing required property",
       [](Json& m) { m["layers"][0]["objects"].push_back(Rect(9, "Checkpoint", 64, 192, 32, 64)); }, "#9",
       "isSpawnRightDirection"},
      {"mistyped property",
       [](Json& m) { ObjectOf(m, 0)["properties"] = Json::array({Prop("impulseBase", "int", 3)}); }, "#1",
       "impulseBase"},
      {"bad vector",
       [](Json& m) { ObjectOf(m, 0)["properties"] = Json::array({Prop("impulseBase", "string", "1; 2")}); }, "#1",
       "impulseBase"},
      {"unknown property", [](Json& m) { ObjectOf(m, 0)["properties"] = Json::array({Prop("speed", "float", 3)}); },
       "#1", "speed"},
      {"property twice",
       [](Json& m) {
         // Both entries are valid and equal, so it is the repetition alone that is refused.
         ObjectOf(m, 0)["properties"] =
             Json::array({Prop("impulseBase", "string", "1, 2"), Prop("impulseBase", "string", "1, 2")});
       },
       "#1", "impulseBase"},
      {"bool given as string",
       [](Json& m) { m["layers"][0]["properties"] = Json::array({Prop("isRegular", "string", "yes")}); },
       "layer 'Regular'", "isRegular"},
      {"triangle of four points",
       [](Json& m) {
         // All four corners lie on the grid and are right angles, which leaves the number of
         // points as the only mistake.
         m["layers"][0]["objects"].push_back(Poly(9, "JumpDiagonal", 0, 0,
                                                  Json::array({{{"x", 0}, {"y", 0}}, {{"x", 32}, {"y", 0}},
                                                               {{"x", 32}, {"y", 32}}, {{"x", 0}, {"y", 32}}})));
       },
       "#9", "polygon"},
      {"triangle without a right angle on the grid",
       [](Json& m) {
         // Every corner is on the grid but none is a right angle. At (32, 32) the sides are (-32,
         // -32) and (32, 0), whose product is -1024 and not 0.
         m["layers"][0]["objects"].push_back(Poly(
             9, "Slope", 0, 0, Json::array({{{"x", 0}, {"y", 0}}, {{"x", 64}, {"y", 32}}, {{"x", 32}, {"y", 32}}})));
       },
       "#9", "polygon"},
      {"triangle drawn as a rectangle",
       [](Json& m) { m["layers"][0]["objects"].push_back(Rect(9, "Slope", 0, 0, 32, 32)); }, "#9", "polygon"},
      {"bounds of two points",
       [](Json& m) {
         // Two points enclose no area, so they cannot serve as bounds.
         m["layers"][0]["objects"].push_back(
             Poly(9, "LevelBounds", 0, 0, Json::array({{{"x", 0}, {"y", 0}}, {{"x", 64}, {"y", 32}}})));
       },
       "#9", "polygon"},
      {"block off the grid", [](Json& m) { ObjectOf(m, 0)["x"] = 40; }, "#1", "x"},
      {"block of no width", [](Json& m) { ObjectOf(m, 0)["width"] = 0; }, "#1", "width"},
      {"block of 2000 cells", [](Json& m) { ObjectOf(m, 0)["height"] = 32 * 2000; }, "#1", "height"},
      {"rotated object", [](Json& m) { ObjectOf(m, 2)["rotation"] = 45; }, "#3", "rotation"},
      {"ellipse", [](Json& m) { ObjectOf(m, 2)["ellipse"] = true; }, "#3", "ellipse"},
      {"coordinate not a number", [](Json& m) { ObjectOf(m, 2)["y"] = "10"; }, "#3", "y"},
      {"two objects with one id", [](Json& m) { ObjectOf(m, 2)["id"] = 1; }, "#1", "id"},
      {"reference to nothing",
       [](Json& m) {
         // No object has id 77, and the error belongs to the checkpoint that refers to it.
         m["layers"][0]["objects"].push_back(Rect(
             9, "Checkpoint", 64, 192, 32, 64,
             Json::array({Prop("isSpawnRightDirection", "bool", true), Prop("spawnPoint", "object", 77)})));
       },
       "#9", "spawnPoint"},
      {"reference to the wrong kind",
       [](Json& m) {
         // Id 1 does exist but is the floor, so the kind of the target is checked as well as its
         // presence.
         m["layers"][0]["objects"].push_back(
             Rect(9, "Checkpoint", 64, 192, 32, 64,
                  Json::array({Prop("isSpawnRightDirection", "bool", true), Prop("spawnPoint", "object", 1)})));
       },
       "#9", "spawnPoint"},
      {"two hero starts", [](Json& m) { m["layers"][0]["objects"].push_back(Point(9, "HeroStart", 80, 240)); }, "(map)",
       "HeroStart"},
      {"no hero start", [](Json& m) { m["layers"][0]["objects"].erase(1); }, "(map)", "HeroStart"},
      {"small tiles", [](Json& m) { m["tilewidth"] = 16; }, "(map)", "tilewidth"},
      {"isometric", [](Json& m) { m["orientation"] = "isometric"; }, "(map)", "orientation"},
      {"height not a number", [](Json& m) { m["height"] = "10"; }, "(map)", "height"},
      {"no layers", [](Json& m) { m.erase("layers"); }, "(map)", "layers"},
      {"tile layer", [](Json& m) { m["layers"][0]["type"] = "tilelayer"; }, "layer 'Regular'", "type"},
      {"two layers of one name", [](Json& m) { m["layers"].push_back(m["layers"][0]); }, "layer 'Regular'", "name"},
      {"layer offset", [](Json& m) { m["layers"][0]["offsetx"] = 5; }, "layer 'Regular'", "offsetx"},
      {"object not an object", [](Json& m) { m["layers"][0]["objects"].push_back(5); }, "(object)", "objects"},
      {"unknown map property", [](Json& m) { m["properties"] = Json::array({Prop("gravity", "float", 9.8)}); },
       "(map)", "gravity"},
  };
  for (const auto& c : cases) {
    // Built anew for each case, because the change modifies it and mistakes would otherwise pile
    // up.
    Json map = Minimal();
    c.change(map);
    try {
      Read(map);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const platform::DataError& e) {
      EXPECT_EQ(e.Where().file, "test.tmj") << c.what;
      EXPECT_EQ(e.Where().object, c.object) << c.what << ": " << e.what();
      EXPECT_EQ(e.Where().field, c.field) << c.what << ": " << e.what();
    }
  }
}

// A newline at the very end adds no empty entry, while a blank line in between would be kept and
// show up in the comparison.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(LevelImporterTest, EveryMistakeOfAMapIsListedOneALine) {
  Json map = Minimal(Json::array({
      Rect(5, "Jumpblock", 64, 224, 32, 32),
      Rect(6, "Block", 40, 224, 32, 32),
      Rect(7, "Block", 96, 224, 32, 32, Json::array({Prop("impulsBase", "string", "1, 2"), Prop("impulseBase", "int", 3)})),
  }));
  // Index 4 is object #6, the second of those added after the three of Minimal. A named object has
  // its name in brackets after the id in the message.
  map["layers"][0]["objects"][4]["name"] = "Ledge";
  map["orientation"] = "isometric";
  try {
    Read(map);
    FAIL() << "no error";
  } catch (const platform::DataError& e) {
    // Reading goes on after a mistake, so all five appear in one error: first the one of the map
    // itself, then those of the objects in map order. Object #7 gets two lines, one for each bad
    // property.
    EXPECT_EQ(Lines(e.what()), (std::vector<std::string>{
        "test.tmj: object '(map)', field 'orientation': only orthogonal maps are supported",
        "test.tmj: object '#5', field 'type': unknown object type 'Jumpblock'; did you mean 'JumpBlock'?; known: "
        "Block, Checkpoint, Hazard, HeroStart, JumpBlock, JumpDiagonal, Lava, LevelBounds, LevelEnd, PushForward, "
        "PushImpulseTrigger, Slope, SpawnPoint, SpeedResetTrigger",
        "test.tmj: object '#6' (Ledge), field 'x': 40 px is not on a cell edge (multiples of 32 px)",
        "test.tmj: object '#7', field 'impulsBase': unknown property; did you mean 'impulseBase'?; known: impulseBase",
        "test.tmj: object '#7', field 'impulseBase': expected a vector2 property, got int (a number)",
    })) << e.what();
    EXPECT_EQ(e.Where().object, "(map)") << "the first mistake is the error's place";
    EXPECT_EQ(e.Where().field, "orientation");
  }

  // Dozens of mistakes: the first 20 and a count of the rest.
  Json objects = Json::array({Rect(1, "Block", 0, 256, 640, 64), Point(2, "HeroStart", 48, 240), Rect(3, "LevelEnd", 544, 160, 64, 96)});
  // Makes 35 objects, ids 10 to 44, each 8 px off the grid. Twenty are listed, the last being #29,
  // and 35 - 20 = 15 are only counted, which makes 21 lines.
  for (int id = 10; id < 45; ++id) objects.push_back(Rect(id, "Block", 8, 0, 32, 32));
  try {
    Read(Map(objects));
    FAIL() << "no error";
  } catch (const platform::DataError& e) {
    std::vector<std::string> lines = Lines(e.what());
    ASSERT_EQ(lines.size(), 21u) << e.what();
    EXPECT_EQ(lines[0], "test.tmj: object '#10', field 'x': 8 px is not on a cell edge (multiples of 32 px)");
    EXPECT_EQ(lines[19].substr(0, 24), "test.tmj: object '#29', ");
    EXPECT_EQ(lines[20], "and 15 more");
  }
}

TEST_F(LevelImporterTest, AMistypedTypeNamesTheNearestKnownOne) {
  // A null second entry means that no suggestion may be made. Case is no obstacle, and small slips
  // such as a missing, extra or swapped letter still find the name. PushImpulse begins like
  // PushImpulseTrigger but is seven letters short of it, too far for a hint.
  const std::pair<const char*, const char*> cases[] = {
      {"Jumpblock", "JumpBlock"}, {"jumpblock", "JumpBlock"}, {"JumpBlok", "JumpBlock"}, {"Checkpont", "Checkpoint"},
      {"LevelEnds", "LevelEnd"}, {"Slop", "Slope"}, {"HeroStrat", "HeroStart"}, {"Wall", nullptr}, {"Lavaa", "Lava"},
      {"PushImpulse", nullptr},
  };
  for (auto [given, meant] : cases) {
    Json map = Minimal();
    ObjectOf(map, 0)["type"] = given;
    try {
      Read(map);
      ADD_FAILURE() << given << ": no error";
    } catch (const platform::DataError& e) {
      // The altered floor is the first object of the map, so its mistake heads the list.
      std::string first = Lines(e.what()).at(0);
      if (meant)
        EXPECT_NE(first.find(fmt::format("did you mean '{}'?", meant)), std::string::npos) << first;
      else
        EXPECT_EQ(first.find("did you mean"), std::string::npos) << first;
    }
  }
}

TEST_F(LevelImporterTest, MalformedJsonNamesTheFileAndLine) {
  // A missing value, an empty text, an unclosed array, and lastly valid JSON that is a string
  // where a map object is expected.
  for (const char* text : {"{\"type\": \"map\",\n  \"width\": }", "", "[1, 2", "\"map\""}) {
    try {
      LevelImporter::Read(text, "bad.tmj", "bad", kinds);
      ADD_FAILURE() << text;
    } catch (const platform::DataError& e) {
      EXPECT_EQ(e.Where().file, "bad.tmj");
      EXPECT_NE(std::string(e.what()).find("bad.tmj"), std::string::npos);
    }
  }
  try {
    LevelImporter::Read("{\"type\": \"map\",\n  \"width\": }", "bad.tmj", "bad", kinds);
  } catch (const platform::DataError& e) {
    EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
  }
}

TEST_F(LevelImporterTest, KindsAreCheckedAgainstTheRegistryWhenUsed) {
  // The table parses although it names components that nobody registered. Such a name or a wrong
  // field becomes an error only once a map places the kind.
  auto custom = LevelObjectKinds::Parse(R"({
    "map": {"components": []}, "layer": {"components": []},
    "kinds": {
      "Mystery": {"shape": "rectangle", "components": [{"type": "NotWrittenYet"}]},
      "Typo": {"shape": "rectangle", "components": [{"type": "LavaLift", "liftSped": 1}]},
      "WrongType": {"shape": "rectangle", "components": [{"type": "LavaLift"}],
                    "properties": {"speed": {"component": "LavaLift", "field": "liftSpeed", "type": "string"}}},
      "Plain": {"shape": "rectangle", "components": [{"type": "LevelEndTrigger"}]},
      "Unplaced": {"shape": "rectangle", "components": [{"type": "AlsoNotWritten"}]}
    }})",
                                        "kinds.json");
  auto one = [](const char* type, Json props = nullptr) {
    // A sound object with id 1 comes first, so the expected #4 shows that the error names the
    // guilty object and not just the first one.
    Json map = Map(Json::array({Rect(1, "Plain", 0, 0, 32, 32), Rect(4, type, 0, 0, 32, 32, props)}));
    map["layers"][0].erase("properties");
    return map.dump();
  };
  struct Case {
    std::string map;
    const char* component;
    const char* field;
  };
  const Case cases[] = {
      {one("Mystery"), "NotWrittenYet", "type"},
      {one("Typo"), "LavaLift", "liftSped"},
      // Caught by the field's own reader when the template is built, named by the property.
      {one("WrongType", Json::array({Prop("speed", "string", "fast")})), "LavaLift", "speed"},
  };
  for (const auto& c : cases) {
    try {
      // Uses Import, since a value of the wrong type for its field is noticed only when the
      // template is built.
      LevelImporter::Import(c.map, "test.tmj", "test", *custom);
      ADD_FAILURE() << c.component;
    } catch (const platform::DataError& e) {
      EXPECT_EQ(e.Where().object, "#4") << e.what();
      EXPECT_EQ(e.Where().component, c.component) << e.what();
      EXPECT_EQ(e.Where().field, c.field) << e.what();
    }
  }
  // A kind nobody places needs nothing registered.
  EXPECT_NO_THROW(LevelImporter::Import(one("Plain"), "test.tmj", "test", *custom));
}

TEST_F(LevelImporterTest, EveryLevelOfTheRepositoryImports) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(engine().DataDir() / "levels")) {
    if (entry.path().extension() != ".tmj") continue;
    ++count;
    EXPECT_NO_THROW(LevelImporter::ImportFile(entry.path(), kinds)) << entry.path();
  }
  // Without this the test would also pass on a directory in which the loop finds no levels.
  EXPECT_GE(count, 3);
  EXPECT_EQ(LevelImporter::DefineLevelTemplate("level01"), "levels/level01");
  EXPECT_TRUE(platform::Templates::Exists("levels/level01"));
  // A level name is not a path: one that leads out of the levels directory is refused just like
  // one that has no map.
  EXPECT_THROW(LevelImporter::DefineLevelTemplate("../scenes/Menu"), platform::DataError);
  EXPECT_THROW(LevelImporter::DefineLevelTemplate("nosuchlevel"), platform::DataError);
}

TEST_F(LevelImporterTest, TheSampleLevelsTogetherUseEveryKind) {
  std::set<std::string> used;
  bool regular = false, rewarded = false;
  for (const char* name : {"level01", "level02", "level03"}) {
    // With the default kinds an import fails unless there is exactly one HeroStart, so the search
    // below finds one.
    ImportedLevel level = LevelImporter::ImportFile(LevelImporter::LevelFile(name), kinds);
    for (const auto& o : level.objects) used.insert(o.kind);
    for (const auto& g : level.groups) {
      regular = regular || g.isRegular;
      rewarded = rewarded || g.isRewarded;
    }

    // In every layout a block that is there holds up the hero at its start.
    const auto& start = *std::find_if(level.objects.begin(), level.objects.end(),
                                      [](const game::LevelObjectInfo& o) { return o.kind == "HeroStart"; });
    // Mode 0 is the regular layout, 1 the rewarded and 2 the hard one. A block counts only if its
    // own layer belongs to that layout.
    for (int mode = 0; mode < 3; ++mode) {
      bool floor = false;
      for (const auto& o : level.objects) {
        const auto& g = level.groups[o.group];
        bool on = mode == 0 ? g.isRegular : mode == 1 ? g.isRewarded : g.isHard;
        // The block must span the start's x and have its top exactly at the bottom of the start's
        // cell. Comparing floats for equality works here because blocks lie on cell edges, so
        // their bounds are whole numbers.
        floor = floor || (on && kinds.Find(o.kind)->block && o.min.x <= start.min.x && start.min.x <= o.max.x &&
                          o.max.y == static_cast<float>(start.cellY));
      }
      EXPECT_TRUE(floor) << name << " in mode " << mode;
    }
  }
  // Checks the other direction too: a kind added to the table must be placed in one of the three
  // sample levels, or this fails.
  for (const auto& [name, kind] : kinds.Kinds()) EXPECT_TRUE(used.count(name)) << name;
  EXPECT_TRUE(regular && rewarded);
}

// Opening a level in Tiled and saving it again changes nothing the game sees.
TEST_F(LevelImporterTest, TiledRoundTripKeepsTheLevel) {
  if (std::system("command -v tiled > /dev/null 2>&1") != 0) GTEST_SKIP() << "tiled is not installed";
  // The process id keeps test processes running at the same time out of each other's files.
  auto dir = std::filesystem::temp_directory_path() / ("rollhop-tiled-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (const auto& entry : std::filesystem::directory_iterator(engine().DataDir() / "levels")) {
    if (entry.path().extension() != ".tmj") continue;
    // The copy keeps its file name, so whatever the importer takes from the name is equal on both
    // sides.
    auto out = dir / entry.path().filename();
    // The offscreen platform lets Tiled run on a machine without a display, and the quotes keep
    // paths with spaces in one piece.
    std::string command = "QT_QPA_PLATFORM=offscreen tiled --export-map json '" + entry.path().string() + "' '" +
                          out.string() + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ImportedLevel before = LevelImporter::ImportFile(entry.path(), kinds);
    ImportedLevel after = LevelImporter::ImportFile(out, kinds);
    // Compares the contents of the two documents, not the pointers to them.
    EXPECT_EQ(*after.templateDocument, *before.templateDocument) << entry.path();
  }
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// The JSON blocks of the worked example section of docs/levels.md, in order.
std::vector<Json> WorkedExampleSnippets(const std::string& markdown) {
  std::vector<Json> snippets;
  size_t at = markdown.find("## Worked example");
  // The section ends at the next heading of the same level; deeper ones do not match, as they have
  // a third # before the space. In a last section this is npos, the largest value, so every block
  // up to the end of the text counts.
  size_t end = markdown.find("\n## ", at + 1);
  // Once no fence is left the search gives npos, which is never below end, and the loop stops. A
  // missing heading skips the loop at its first condition and yields an empty list, which the size
  // check in the test catches.
  while (at != std::string::npos && (at = markdown.find("```json\n", at)) < end) {
    // Skips the opening fence, which is 8 characters with its newline: three backticks, "json" and
    // the line break.
    at += 8;
    size_t close = markdown.find("```", at);
    snippets.push_back(Json::parse(markdown.substr(at, close - at)));
    at = close + 3;
  }
  return snippets;
}

// The worked example of docs/levels.md: its map file, and its jump block as Tiled saves it
// and as the game makes it, as the doc shows them.
TEST_F(LevelImporterTest, TheDocumentedExampleImportsAsDocumented) {
  const std::filesystem::path docs = engine().DataDir() / ".." / "docs";
  std::vector<Json> snippets = WorkedExampleSnippets(platform::ReadTextFile(docs / "levels.md"));
  ASSERT_EQ(snippets.size(), 2u) << "the Tiled object and the scene object";
  Json map = Json::parse(platform::ReadTextFile(docs / "worked-example.tmj"));
  // Stays null if the map has no object with id 3, and the comparison with the documented one then
  // fails.
  Json jumpBlock;
  for (const Json& layer : map["layers"])
    for (const Json& o : layer["objects"])
      if (o["id"] == 3) jumpBlock = o;
  EXPECT_EQ(jumpBlock, snippets[0]);

  ImportedLevel level = LevelImporter::ImportFile(docs / "worked-example.tmj", kinds);
  ASSERT_EQ(level.groups.size(), 2u);
  EXPECT_EQ(level.groups[0].name, "Ground");
  EXPECT_TRUE(level.groups[0].isRegular && level.groups[0].isRewarded && level.groups[0].isHard)
      << "the floor is in every layout";
  // The whole object is compared, so a change to what the importer writes for a jump block
  // requires the same change in the document.
  EXPECT_EQ(Child(level, "JumpBlock 3"), snippets[1]);
}

}  // namespace
