#pragma once
#include <string>

namespace platform {

/// A loaded scene: the active one, the one that holds the objects kept across loads, or the
/// staging area of a scene or template being built.
class Scene {
 public:
  enum class Kind { Regular, Survivors, Staging };

  Scene(std::string name, Kind kind) : m_Name(std::move(name)), m_Kind(kind) {}

  const std::string& Name() const { return m_Name; }
  Kind GetKind() const { return m_Kind; }
  bool IsValid() const { return m_Kind != Kind::Staging; }

 private:
  std::string m_Name;
  Kind m_Kind;
};

}  // namespace platform
