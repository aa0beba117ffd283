#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Engine.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/DataError.h"
#include "platform/data/FieldOverrides.h"
#include "platform/json/Json.h"
#include "platform/data/SceneLoader.h"
#include "support/EngineFixture.h"
#include "support/Recorder.h"

using platform::Ref;
using platform::SceneObject;
using platform::Templates;

namespace {

enum class Kind : int32_t { Plain = 0, Fancy = 1 };

struct Range {
  float min = 0, max = 1;
  static void Describe(platform::Fields<Range>& f) { f.Add("min", &Range::min).Add("max", &Range::max); }
};

struct Target : platform::Component {
  int hits = 0;
  static void Describe(platform::Fields<Target>& f) { f.Add("hits", &Target::hits); }
};

struct Sample : platform::Component {
  float speed = 2.5f;
  int count = 3;
  bool flag = false;
  std::string label = "none";
  Kind kind = Kind::Plain;
  platform::Vector2 offset;
  platform::Color tint;
  std::vector<float> steps;
  Range range;
  Ref<SceneObject> other;
  Ref<Target> target;
  platform::TemplateRef spawn;
  bool awoke = false;

  void Awake() override { awoke = true; }

  static void Describe(platform::Fields<Sample>& f) {
    f.Add("speed", &Sample::speed)
        .Add("count", &Sample::count)
        .Add("flag", &Sample::flag)
        .Add("label", &Sample::label)
        .Add("kind", &Sample::kind)
        .Add("offset", &Sample::offset)
        .Add("tint", &Sample::tint)
        .Add("steps", &Sample::steps)
        .Add("range", &Sample::range)
        .Add("other", &Sample::other)
        .Add("target", &Sample::target)
        .Add("spawn", &Sample::spawn);
  }
};

}  // namespace

template <>
struct platform::EnumNames<Kind> {
  static constexpr std::pair<Kind, const char*> Values[] = {{Kind::Plain, "Plain"}, {Kind::Fancy, "Fancy"}};
};

namespace {

class SceneLoaderTest : public testing_support::EngineFixture {
 protected:
  SceneLoaderTest() {
    auto& r = platform::ComponentRegistry::Global();
    r.Add<Sample>("Sample");
    r.Add<Target>("Target");
    r.Add<testing_support::Recorder>("Recorder");
    dir = std::filesystem::temp_directory_path() / ("rollhop-scenes-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "templates");
    engine().SetDataDir(dir);
  }
  ~SceneLoaderTest() override { std::filesystem::remove_all(dir); }

  void WriteScene(const std::string& name, const std::string& text) {
    std::ofstream(dir / "scenes" / (name + ".json")) << text;
  }

  std::filesystem::path dir;
};

TEST_F(SceneLoaderTest, FieldsReferencesAndDefaultsLoad) {
  Templates::Define("coin", R"({"name": "Coin", "components": [{"type": "Target", "hits": 9}]})");
  auto staged = platform::BuildScene(R"({"objects": [
    {"name": "A", "position": [1, 2], "tag": "Hero", "components": [
      {"type": "Sample", "speed": 7, "flag": true, "label": "x", "kind": "Fancy", "offset": {"x": 1, "y": -1},
       "tint": "#ff000080", "steps": [1, 2.5], "range": {"max": 4}, "other": "B/C", "target": "B", "spawn": "coin"}
    ]},
    {"name": "B", "components": [{"type": "Target"}], "children": [{"name": "C", "active": false}]}
  ]})", "test.json");
  ASSERT_EQ(staged.roots.size(), 2u);
  auto* s = staged.roots[0]->GetComponent<Sample>();
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->awoke);  // staged objects are not awake yet
  EXPECT_EQ(s->speed, 7);
  EXPECT_EQ(s->count, 3);  // default kept
  EXPECT_TRUE(s->flag);
  EXPECT_EQ(s->kind, Kind::Fancy);
  EXPECT_EQ(s->offset, (platform::Vector2{1, -1}));
  EXPECT_NEAR(s->tint.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(s->steps, (std::vector<float>{1, 2.5f}));
  EXPECT_EQ(s->range.min, 0);
  EXPECT_EQ(s->range.max, 4);
  EXPECT_EQ(s->other.Get(), &staged.roots[1]->GetTransform().GetChild(0).GetObject());
  EXPECT_EQ(s->target.Get(), staged.roots[1]->GetComponent<Target>());
  EXPECT_EQ(staged.roots[0]->GetTransform().Position(), (platform::Vector3{1, 2, 0}));

  auto& copy1 = s->spawn.Instantiate();
  auto& copy2 = s->spawn.Instantiate();
  copy1.GetComponent<Target>()->hits = 1;
  EXPECT_EQ(copy2.GetComponent<Target>()->hits, 9);  // copies share nothing
  engine().DiscardStaged(staged.roots);
}

TEST_F(SceneLoaderTest, SceneLoadKeepsOnlySurvivorsAndNotifies) {
  WriteScene("One", R"({"objects": [
    {"name": "Keeper", "survives": true, "components": [{"type": "Recorder"}]},
    {"name": "Local", "components": [{"type": "Recorder"}]}]})");
  WriteScene("Two", R"({"objects": [{"name": "Fresh"}]})");
  std::vector<std::string> loaded;
  engine().SceneLoaded().Connect([&](platform::Scene& s) { loaded.push_back(s.Name()); });

  engine().LoadSceneNow("One");
  Ref<SceneObject> keeper(engine().FindObject("Keeper")), local(engine().FindObject("Local"));
  ASSERT_TRUE(keeper && local);
  engine().LoadScene("Two");  // at the end of the frame
  EXPECT_TRUE(local);
  engine().Step();
  EXPECT_TRUE(keeper);
  EXPECT_FALSE(local);
  EXPECT_NE(engine().FindObject("Fresh"), nullptr);
  EXPECT_EQ(engine().ActiveScene().Name(), "Two");
  EXPECT_EQ(loaded, (std::vector<std::string>{"One", "Two"}));
}

TEST_F(SceneLoaderTest, AFailedLoadLeavesTheRunningSceneAlone) {
  WriteScene("Good", R"({"objects": [{"name": "Alive", "components": [{"type": "Recorder"}]}]})");
  WriteScene("Bad", R"({"objects": [{"name": "Half", "components": [{"type": "Recorder"}]},
                                     {"name": "Broken", "components": [{"type": "Nope"}]}]})");
  engine().LoadSceneNow("Good");
  engine().Step();
  testing_support::Recorder::Steps().clear();
  EXPECT_THROW(engine().LoadSceneNow("Bad"), platform::DataError);
  engine().LoadScene("Bad");
  engine().Step();
  EXPECT_NE(engine().FindObject("Alive"), nullptr);
  EXPECT_EQ(engine().FindObject("Half"), nullptr);
  EXPECT_EQ(engine().ActiveScene().Name(), "Good");
  EXPECT_TRUE(testing_support::Recorder::Steps().empty());  // nothing of the bad scene woke
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "unknown component type 'Nope'"));
}

struct BrokenCase {
  const char* name;
  const char* text;
  const char* object;
  const char* component;
  const char* field;
  const char* detail;
};

TEST_F(SceneLoaderTest, BrokenFilesNameTheirPlace) {
  Templates::Define("loop", R"({"name": "Loop", "children": [{"template": "loop"}]})");
  const BrokenCase cases[] = {
      {"malformed", R"({"objects": [ {"name": "A",, } ]})", "", "", "", "malformed JSON at line 1"},
      {"top member", R"({"objekts": []})", "", "", "objekts", "unknown member"},
      {"unknown type", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", "A", "Nope", "type",
       "unknown component type"},
      {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "Sample", "sped": 1}]}]})", "A",
       "Sample", "sped", "unknown field"},
      {"wrong type", R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [
         {"type": "Sample", "speed": "fast"}]}]}]})", "A/B", "Sample", "speed", "expected a number, got string"},
      {"nested wrong type", R"({"objects": [{"name": "A", "components": [{"type": "Sample", "steps": [1, true]}]}]})",
       "A", "Sample", "steps[1]", "expected a number, got boolean"},
      {"fraction for int", R"({"objects": [{"name": "A", "components": [{"type": "Sample", "count": 1.5}]}]})", "A",
       "Sample", "count", "whole number"},
      {"bad enum", R"({"objects": [{"name": "A", "components": [{"type": "Sample", "kind": "Odd"}]}]})", "A",
       "Sample", "kind", "unknown member 'Odd'"},
      {"dangling", R"({"objects": [{"name": "A", "components": [{"type": "Sample", "other": "A/Missing"}]}]})", "A",
       "Sample", "other", "no object at path 'A/Missing'"},
      {"wrong component", R"({"objects": [{"name": "A", "components": [{"type": "Sample", "target": "A"}]}]})", "A",
       "Sample", "target", "no component of the referenced type"},
      {"missing template", R"({"objects": [{"name": "A", "components": [{"type": "Sample", "spawn": "ghost"}]}]})",
       "A", "Sample", "spawn", "no template named 'ghost'"},
      {"template cycle", R"({"objects": [{"template": "loop"}]})", "Loop/loop", "", "template", "includes itself"},
      {"object member", R"({"objects": [{"name": "A", "colour": 1}]})", "A", "", "colour", "unknown member"},
      {"no name", R"({"objects": [{"components": []}]})", "(object)", "", "name", "missing"},
      {"duplicate path", R"({"objects": [{"name": "A"}, {"name": "A"}]})", "A", "", "name", "share the path"},
      {"survivor child", R"({"objects": [{"name": "A", "children": [{"name": "B", "survives": true}]}]})", "A/B", "",
       "survives", "only root objects"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      (void)platform::BuildScene(c.text, "broken.json");
      ADD_FAILURE() << "loaded";
    } catch (const platform::DataError& e) {
      std::string message = e.what();
      EXPECT_EQ(e.Where().file, c.name == std::string("template cycle") ? "template 'loop'" : "broken.json") << message;
      EXPECT_EQ(e.Where().object, c.object) << message;
      EXPECT_EQ(e.Where().component, c.component) << message;
      EXPECT_EQ(e.Where().field, c.field) << message;
      EXPECT_NE(e.Detail().find(c.detail), std::string::npos) << message;
    }
    engine().Step();
    EXPECT_TRUE(engine().RootObjects(engine().StagingScene()).empty());
  }
}

// Hundreds of paths, as a level has: references reach objects made long before and inside
// template instances (found under the instance's name), and a repeated path is still caught.
TEST_F(SceneLoaderTest, ReferencesResolveAmongManyObjects) {
  Templates::Define("crate", R"({"name": "Crate", "children": [{"name": "Lid", "components": [{"type": "Target"}]}]})");
  const int count = 300;
  std::string objects;
  for (int i = 0; i < count; ++i) {
    std::string ref = "\"other\": \"Row/O" + std::to_string((i * 7) % count) + "\", \"target\": \"Row/Box" +
                      std::to_string((i * 3) % count) + "/Lid\"";
    objects += "{\"name\": \"O" + std::to_string(i) + "\", \"components\": [{\"type\": \"Sample\", " + ref + "}]},";
    objects += "{\"name\": \"Box" + std::to_string(i) + "\", \"template\": \"crate\"},";
  }
  objects.pop_back();
  auto staged = platform::BuildScene(R"({"objects": [{"name": "Row", "children": [)" + objects + "]}]}", "many.json");
  ASSERT_EQ(staged.roots.size(), 1u);
  auto& row = staged.roots[0]->GetTransform();
  ASSERT_EQ(row.ChildCount(), 2 * count);
  for (int i = 0; i < count; ++i) {
    auto* s = row.GetChild(2 * i).GetObject().GetComponent<Sample>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->other.Get(), &row.GetChild(2 * ((i * 7) % count)).GetObject()) << i;
    auto& lid = row.GetChild(2 * ((i * 3) % count) + 1).GetChild(0).GetObject();
    EXPECT_EQ(s->target.Get(), lid.GetComponent<Target>()) << i;
  }
  engine().DiscardStaged(staged.roots);

  try {
    platform::BuildScene(R"({"objects": [{"name": "Row", "children": [)" + objects + R"(, {"name": "O123"}]}]})",
                         "many.json");
    FAIL() << "a repeated path loaded";
  } catch (const platform::DataError& e) {
    EXPECT_NE(std::string(e.what()).find("two objects share the path 'Row/O123'"), std::string::npos) << e.what();
  }
}

TEST_F(SceneLoaderTest, InstantiatedTemplateWakesWherePlaced) {
  struct Where : platform::Component {
    platform::Vector3 seen;
    void Awake() override { seen = GetTransform().Position(); }
  };
  platform::ComponentRegistry::Global().Add<Where>("Where");
  Templates::Define("w", R"({"name": "W", "components": [{"type": "Where"}], "children": [{"name": "Kid"}]})");
  auto& parent = SceneObject::Create("parent");
  parent.GetTransform().SetPosition({10, 0, 0});
  auto& w = Templates::Instantiate("w", platform::Vector3{3, 4, 0}, &parent);
  EXPECT_EQ(w.GetComponent<Where>()->seen, (platform::Vector3{3, 4, 0}));
  EXPECT_EQ(w.ParentObject(), &parent);
  EXPECT_EQ(&w.GetScene(), &engine().ActiveScene());
  EXPECT_THROW(Templates::Instantiate("../etc/passwd"), platform::DataError);
}

}  // namespace

namespace {

TEST_F(SceneLoaderTest, NumbersBeyondAnyTypeAreMalformedNotFatal) {
  EXPECT_THROW((void)platform::BuildScene(R"({"objects": [{"name": "A", "position": [1e999999, 0]}]})", "big.json"),
               platform::DataError);
}

}  // namespace

namespace {

TEST_F(SceneLoaderTest, HostOverridesWinOverTheFileForEveryComponentOfTheirKind) {
  platform::FieldOverrides::Set("Sample", nlohmann::json{{"label", "from host"}});
  platform::FieldOverrides::Set("Sample", nlohmann::json{{"count", 8}});  // adds to what is set
  Templates::Define("extra", R"({"name": "Extra", "components": [{"type": "Sample", "label": "template's"}]})");
  auto staged = platform::BuildScene(R"({"objects": [{"name": "A", "components": [
    {"type": "Sample", "label": "file's", "speed": 4, "spawn": "extra"}]}]})", "test.json");
  auto* s = staged.roots[0]->GetComponent<Sample>();
  EXPECT_EQ(s->label, "from host");
  EXPECT_EQ(s->count, 8);
  EXPECT_EQ(s->speed, 4);  // the file's where the host says nothing
  EXPECT_EQ(s->spawn.Instantiate().GetComponent<Sample>()->label, "from host");

  EXPECT_THROW(platform::FieldOverrides::Set("Sample", nlohmann::json{{"nope", 1}}), std::invalid_argument);
  EXPECT_THROW(platform::FieldOverrides::Set("NoSuchKind", nlohmann::json::object()), std::invalid_argument);
  platform::FieldOverrides::Set("Sample", nlohmann::json{{"count", "eight"}});
  try {
    platform::BuildScene(R"({"objects": [{"name": "B", "components": [{"type": "Sample"}]}]})", "other.json");
    ADD_FAILURE() << "a wrong override type loaded";
  } catch (const platform::DataError& e) {
    EXPECT_NE(std::string(e.what()).find("count"), std::string::npos) << e.what();
  }
  platform::FieldOverrides::Clear();
  engine().DiscardStaged(staged.roots);
}

}  // namespace
