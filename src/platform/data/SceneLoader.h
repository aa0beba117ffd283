#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/core/Vector.h"
#include "platform/data/Fields.h"

#include <nlohmann/json_fwd.hpp>

namespace platform {

/// The objects of a scene file, built but not yet awake (see Engine staging).
struct StagedScene {
  std::vector<SceneObject*> roots;
  std::vector<bool> survives;  // per root: kept across later loads
};

/// Builds a scene document into the staging area. On any error everything it made is
/// discarded and a DataError names the file, object path, component and field.
StagedScene BuildScene(std::string_view text, const std::string& fileLabel);
StagedScene BuildSceneFile(const std::filesystem::path& file);

/// Object templates: data/templates/NAME.json, each one object description with its
/// components and children. Every instance is built anew from the description, so copies
/// share nothing.
class Templates {
 public:
  /// A new copy in the active scene (under parent, in its scene, when given), awake.
  /// Throws DataError when the template is missing or broken, leaving nothing behind.
  static SceneObject& Instantiate(std::string_view name, SceneObject* parent = nullptr);
  static SceneObject& Instantiate(std::string_view name, Vector3 position, SceneObject* parent = nullptr);
  static bool Exists(std::string_view name);
  /// A template held in memory instead of a file (tests, tools); replaces a file of that name.
  static void Define(std::string name, std::string jsonText);
  /// The same with a document already parsed (the level importer), kept as it is.
  static void Define(std::string name, std::shared_ptr<const nlohmann::json> document);
  /// Builds an object description once, staged, and throws it away: a DataError (placed in
  /// the description, labelled `label`) when anything in it would fail to load.
  static void Check(const nlohmann::json& document, const std::string& label);
  static void ClearCache();
};

/// A field naming a template; loading checks that the template exists.
struct TemplateRef {
  std::string name;
  explicit operator bool() const { return !name.empty(); }
  SceneObject& Instantiate(SceneObject* parent = nullptr) const { return Templates::Instantiate(name, parent); }
};

template <>
struct FieldCodec<TemplateRef> {
  static void Read(const ValueReader& v, TemplateRef& out, ReadContext& ctx) {
    if (v.IsNull()) {
      out.name.clear();
      return;
    }
    out.name = v.String();
    if (!ctx.TemplateExists(out.name)) v.Fail("no template named '" + out.name + "'");
  }
};

}  // namespace platform
