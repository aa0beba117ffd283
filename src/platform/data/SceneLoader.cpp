#include "platform/data/SceneLoader.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldOverrides.h"
#include "platform/data/DataError.h"
#include "platform/json/Json.h"

namespace platform {
namespace {


constexpr int MaxDepth = 64;

struct TemplateStore {
  struct Defined {
    std::string text;
    std::shared_ptr<const Json> document;  // parsed when first used, unless given
  };
  std::map<std::string, Defined, std::less<>> defined;
  std::map<std::string, std::shared_ptr<const Json>, std::less<>> parsed;  // label -> document
};

TemplateStore& Store() {
  static TemplateStore store;
  return store;
}

std::filesystem::path TemplatePath(std::string_view name) {
  return Engine::Current().DataDir() / "templates" / (std::string(name) + ".json");
}

bool ValidTemplateName(std::string_view name) {
  return !name.empty() && name.find("..") == std::string_view::npos && name.front() != '/' &&
         std::all_of(name.begin(), name.end(), [](char c) {
           return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '/' || c == '.';
         });
}

struct LoadedTemplate {
  std::string label;
  std::shared_ptr<const Json> doc;
};

LoadedTemplate LoadTemplate(std::string_view name) {
  auto& store = Store();
  if (auto it = store.defined.find(name); it != store.defined.end()) {
    std::string label = "template '" + std::string(name) + "'";
    auto& doc = it->second.document;
    if (!doc) doc = std::make_shared<const Json>(ParseJson(it->second.text, label));
    return {label, doc};
  }
  if (!ValidTemplateName(name)) throw DataError({}, fmt::format("'{}' is not a template name", name));
  std::string label = TemplatePath(name).string();
  auto& slot = store.parsed[label];
  if (!slot) slot = std::make_shared<const Json>(ParseJson(ReadTextFile(label), label));
  return {label, slot};
}

const std::vector<std::string> ObjectKeys = {"name", "tag", "active", "survives", "position", "rotation",
                                             "scale", "components", "children", "template"};
const std::vector<std::string> ComponentReserved = {"type", "enabled"};

// The objects of one file by path. Paths lie end to end in one text and are found through an
// open-addressed table of entry numbers, so that a level of ten thousand blocks costs a few
// arrays rather than ten thousand hashed nodes, each with its own string.
class PathIndex {
 public:
  /// Adds prefix + suffix; false if that path is already there.
  bool Add(std::string_view prefix, std::string_view suffix, SceneObject& object) {
    size_t offset = m_Text.size();
    m_Text.append(prefix).append(suffix);
    std::string_view path(m_Text.data() + offset, m_Text.size() - offset);
    size_t hash = std::hash<std::string_view>()(path);
    if (Find(path, hash)) {
      m_Text.resize(offset);
      return false;
    }
    if ((m_Entries.size() + 1) * 2 > m_Slots.size()) Grow();
    m_Entries.push_back({hash, offset, path.size(), &object});
    Place(m_Entries.size() - 1);
    return true;
  }
  SceneObject* Find(std::string_view path) const { return Find(path, std::hash<std::string_view>()(path)); }

  size_t Size() const { return m_Entries.size(); }
  std::string_view PathAt(size_t i) const { return {m_Text.data() + m_Entries[i].offset, m_Entries[i].length}; }
  SceneObject& ObjectAt(size_t i) const { return *m_Entries[i].object; }

 private:
  struct Entry {
    size_t hash, offset, length;
    SceneObject* object;
  };

  SceneObject* Find(std::string_view path, size_t hash) const {
    if (m_Slots.empty()) return nullptr;
    size_t mask = m_Slots.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
      uint32_t slot = m_Slots[at];
      if (slot == 0) return nullptr;
      const Entry& e = m_Entries[slot - 1];
      if (e.hash == hash && PathAt(slot - 1) == path) return e.object;
    }
  }
  void Place(size_t entry) {
    size_t mask = m_Slots.size() - 1;
    size_t at = m_Entries[entry].hash & mask;
    while (m_Slots[at] != 0) at = (at + 1) & mask;
    m_Slots[at] = static_cast<uint32_t>(entry + 1);
  }
  void Grow() {
    m_Slots.assign(std::max<size_t>(8, m_Slots.size() * 2), 0);
    for (size_t i = 0; i < m_Entries.size(); ++i) Place(i);
  }

  std::string m_Text;
  std::vector<Entry> m_Entries;  // in the order they were added
  std::vector<uint32_t> m_Slots;  // entry number + 1; 0 is free
};

class Builder final : public ReadContext {
 public:
  Builder(std::string file, std::vector<std::string>& templateStack, bool isScene)
      : m_File(std::move(file)), m_TemplateStack(templateStack), m_IsScene(isScene) {}

  SceneObject* FindObject(std::string_view path) override { return m_Paths.Find(path); }
  void Defer(std::function<void()> fixup) override { m_Fixups.push_back({m_Place, std::move(fixup)}); }
  bool TemplateExists(std::string_view name) override { return Templates::Exists(name); }

  /// Builds one described object (and its subtree) under parent; path is its path in the file.
  SceneObject& Build(const Json& desc, SceneObject* parent, const std::string& parentPath, bool* survives, int depth) {
    m_Place = {m_File, parentPath.empty() ? "(object)" : parentPath + "/(child)", {}, {}};
    if (depth > MaxDepth) Fail({}, "objects nested too deeply");
    if (!desc.is_object()) Fail({}, fmt::format("expected an object description, got {}", ValueReader(desc).KindName()));
    std::string name;
    if (auto it = desc.find("name"); it != desc.end()) {
      if (!it->is_string() || it->get<std::string>().empty()) Fail("name", "expected a non-empty string");
      name = it->get<std::string>();
      if (name.find('/') != std::string::npos) Fail("name", "names may not contain '/'");
    } else if (!desc.contains("template")) {
      Fail("name", "missing");
    }

    SceneObject* object;
    std::string path;
    if (auto it = desc.find("template"); it != desc.end()) {
      if (!it->is_string()) Fail("template", "expected a template name");
      std::string templateName = it->get<std::string>();
      if (name.empty()) name = templateName.substr(templateName.rfind('/') + 1);
      path = parentPath.empty() ? name : parentPath + "/" + name;
      m_Place.object = path;
      object = &BuildTemplate(templateName, parent, path);
      object->SetName(name);
    } else {
      path = parentPath.empty() ? name : parentPath + "/" + name;
      m_Place.object = path;
      object = &SceneObject::Create(name, parent);
      Register(path, {}, *object);
    }

    for (auto it = desc.begin(); it != desc.end(); ++it)
      if (std::find(ObjectKeys.begin(), ObjectKeys.end(), it.key()) == ObjectKeys.end()) Fail(it.key(), "unknown member");
    Apply(desc, "tag", [&](const ValueReader& v) { object->SetTag(v.String()); });
    Apply(desc, "position", [&](const ValueReader& v) {
      Vector3 p;
      ReadScalar(v, p);
      object->GetTransform().SetLocalPosition(p);
    });
    Apply(desc, "rotation", [&](const ValueReader& v) {
      float r;
      ReadScalar(v, r);
      object->GetTransform().SetLocalRotation(r);
    });
    Apply(desc, "scale", [&](const ValueReader& v) {
      Vector3 s{1, 1, 1};
      ReadScalar(v, s);
      if (v.IsArray() && v.Size() == 2) s.z = 1;
      object->GetTransform().SetLocalScale(s);
    });
    Apply(desc, "survives", [&](const ValueReader& v) {
      bool keep = v.Bool();
      if (keep && (!survives || !m_IsScene)) v.Fail("only root objects of a scene can survive loads");
      if (survives) *survives = keep;
    });
    Apply(desc, "components", [&](const ValueReader& v) {
      object->ReserveComponents(object->Components().size() + v.Size());
      for (size_t i = 0; i < v.Size(); ++i) BuildComponent(v.At(i).Json(), *object, path, i);
    });
    m_Place = {m_File, path, {}, {}};
    if (auto it = desc.find("children"); it != desc.end()) {
      if (!it->is_array()) Fail("children", "expected an array");
      for (const auto& child : *it) Build(child, object, path, nullptr, depth + 1);
      m_Place = {m_File, path, {}, {}};
    }
    Apply(desc, "active", [&](const ValueReader& v) { object->SetActive(v.Bool()); });
    return *object;
  }

  /// Runs the deferred reference fixups, each placed at the field that asked for it.
  void ResolveAll() {
    for (auto& [place, fixup] : m_Fixups) {
      m_Place = place;
      try {
        fixup();
      } catch (const FieldError& e) {
        throw DataError({place.file, place.object, place.component, e.Path().empty() ? place.field : e.Path()},
                        e.Detail());
      }
    }
    m_Fixups.clear();
  }

  /// Every registered path with its object, in the order they were registered.
  const PathIndex& Paths() const { return m_Paths; }

 private:
  [[noreturn]] void Fail(const std::string& field, const std::string& detail) {
    throw DataError({m_File, m_Place.object, m_Place.component, field}, detail);
  }

  template <class F>
  void Apply(const Json& desc, const char* key, F&& f) {
    auto it = desc.find(key);
    if (it == desc.end()) return;
    try {
      f(ValueReader(*it, key));
    } catch (const FieldError& e) {
      Fail(e.Path(), e.Detail());
    }
  }

  void Register(std::string_view prefix, std::string_view suffix, SceneObject& object) {
    if (!m_Paths.Add(prefix, suffix, object))
      Fail("name", "two objects share the path '" + std::string(prefix) + std::string(suffix) + "'");
  }

  void BuildComponent(const Json& desc, SceneObject& object, const std::string& path, size_t index) {
    m_Place = {m_File, path, fmt::format("#{}", index), {}};
    if (!desc.is_object()) Fail({}, "expected a component description");
    auto type = desc.find("type");
    if (type == desc.end() || !type->is_string()) Fail("type", "missing component type");
    std::string typeName = type->get<std::string>();
    m_Place.component = typeName;
    const ComponentType* kind = ComponentRegistry::Global().Find(typeName);
    if (!kind) Fail("type", "unknown component type '" + typeName + "'");
    Component& c = object.Attach(kind->create());
    try {
      ValueReader fields(desc);
      if (fields.Has("enabled")) c.SetEnabled(fields.Member("enabled").Bool());
      ReadDeclaredFields(fields, &c, *kind->fields, *this, ComponentReserved);
      if (const Json* over = FieldOverrides::For(typeName))
        ReadDeclaredFields(ValueReader(*over, "(the host's override)"), &c, *kind->fields, *this, ComponentReserved);
    } catch (const FieldError& e) {
      Fail(e.Path(), e.Detail());
    }
    m_Place.field.clear();
  }

  SceneObject& BuildTemplate(const std::string& name, SceneObject* parent, const std::string& path) {
    if (std::find(m_TemplateStack.begin(), m_TemplateStack.end(), name) != m_TemplateStack.end())
      Fail("template", "template '" + name + "' includes itself");
    LoadedTemplate t;
    try {
      t = LoadTemplate(name);
    } catch (const DataError& e) {
      Fail("template", e.what());
    }
    m_TemplateStack.push_back(name);
    Builder inner(t.label, m_TemplateStack, false);
    SceneObject& root = inner.Build(*t.doc, parent, {}, nullptr, 0);
    inner.ResolveAll();
    m_TemplateStack.pop_back();
    // The instance's inside is reachable from this file under the instance's path.
    std::string rootName = root.Name();
    const PathIndex& inside = inner.Paths();
    for (size_t i = 0; i < inside.Size(); ++i)
      Register(path, inside.PathAt(i).substr(rootName.size()), inside.ObjectAt(i));
    return root;
  }

  std::string m_File;
  std::vector<std::string>& m_TemplateStack;
  bool m_IsScene;
  DataError::Place m_Place;
  PathIndex m_Paths;
  std::vector<std::pair<DataError::Place, std::function<void()>>> m_Fixups;
};

// Builds into the staging area; on failure removes everything staged and rethrows.
template <class F>
auto Staged(F&& build) {
  Engine& engine = Engine::Current();
  engine.BeginStaging();
  try {
    auto result = build();
    engine.EndStaging();
    return result;
  } catch (...) {
    engine.EndStaging();
    engine.DiscardStaged(engine.RootObjects(engine.StagingScene()));
    throw;
  }
}

}  // namespace

StagedScene BuildScene(std::string_view text, const std::string& fileLabel) {
  return Staged([&] {
    Json doc = ParseJson(text, fileLabel);
    if (!doc.is_object()) throw DataError({fileLabel, {}, {}, {}}, "expected an object with \"objects\"");
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (it.key() != "objects") throw DataError({fileLabel, {}, {}, it.key()}, "unknown member");
    auto objects = doc.find("objects");
    if (objects == doc.end() || !objects->is_array())
      throw DataError({fileLabel, {}, {}, "objects"}, "expected an array of objects");
    std::vector<std::string> stack;
    Builder builder(fileLabel, stack, true);
    StagedScene staged;
    for (const auto& desc : *objects) {
      bool survives = false;
      staged.roots.push_back(&builder.Build(desc, nullptr, {}, &survives, 0));
      staged.survives.push_back(survives);
    }
    builder.ResolveAll();
    return staged;
  });
}

StagedScene BuildSceneFile(const std::filesystem::path& file) { return BuildScene(ReadTextFile(file), file.string()); }

void Engine::LoadSceneNow(const std::string& name) {
  if (!ValidTemplateName(name)) throw DataError({}, fmt::format("'{}' is not a scene name", name));
  StagedScene staged = BuildSceneFile(m_DataDir / "scenes" / (name + ".json"));
  ReplaceScene(name, staged.roots, staged.survives);
}

namespace {

SceneObject& InstantiateTemplate(std::string_view name, SceneObject* parent, const Vector3* position) {
  Engine& engine = Engine::Current();
  SceneObject* root = Staged([&] {
    std::vector<std::string> stack{std::string(name)};
    LoadedTemplate t = LoadTemplate(name);
    Builder builder(t.label, stack, false);
    SceneObject* built = &builder.Build(*t.doc, nullptr, {}, nullptr, 0);
    builder.ResolveAll();
    return built;
  });
  // Placed before it wakes, so that its awake step sees where it is.
  if (position)
    root->GetTransform().SetLocalPosition(parent ? parent->GetTransform().InverseTransformPoint(*position) : *position);
  engine.CommitStaged({root}, engine.ActiveScene(), parent);
  return *root;
}

}  // namespace

SceneObject& Templates::Instantiate(std::string_view name, SceneObject* parent) {
  return InstantiateTemplate(name, parent, nullptr);
}

SceneObject& Templates::Instantiate(std::string_view name, Vector3 position, SceneObject* parent) {
  return InstantiateTemplate(name, parent, &position);
}

bool Templates::Exists(std::string_view name) {
  if (Store().defined.count(std::string(name))) return true;
  std::error_code ec;
  return ValidTemplateName(name) && std::filesystem::is_regular_file(TemplatePath(name), ec);
}

void Templates::Define(std::string name, std::string jsonText) {
  Store().defined[std::move(name)] = {std::move(jsonText), nullptr};
}

void Templates::Define(std::string name, std::shared_ptr<const Json> document) {
  Store().defined[std::move(name)] = {{}, std::move(document)};
}

void Templates::Check(const Json& document, const std::string& label) {
  Engine& engine = Engine::Current();
  SceneObject* root = Staged([&] {
    std::vector<std::string> stack;
    Builder builder(label, stack, false);
    SceneObject* built = &builder.Build(document, nullptr, {}, nullptr, 0);
    builder.ResolveAll();
    return built;
  });
  engine.DiscardStaged({root});
}

void Templates::ClearCache() {
  Store().parsed.clear();
  Store().defined.clear();
}

}  // namespace platform
