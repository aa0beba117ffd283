#include "platform/store/MemoryStore.h"

namespace platform {

std::optional<int32_t> MemoryStore::GetInt(std::string_view key) const {
  auto it = m_Values.find(key);
  if (it == m_Values.end()) return std::nullopt;
  if (const auto* value = std::get_if<int32_t>(&it->second)) return *value;
  return std::nullopt;
}

std::optional<std::string> MemoryStore::GetString(std::string_view key) const {
  auto it = m_Values.find(key);
  if (it == m_Values.end()) return std::nullopt;
  if (const auto* value = std::get_if<std::string>(&it->second)) return *value;
  return std::nullopt;
}

void MemoryStore::SetInt(std::string_view key, int32_t value) {
  m_Values.insert_or_assign(std::string(key), value);
}

void MemoryStore::SetString(std::string_view key, std::string_view value) {
  m_Values.insert_or_assign(std::string(key), std::string(value));
}

bool MemoryStore::HasKey(std::string_view key) const { return m_Values.find(key) != m_Values.end(); }

void MemoryStore::DeleteKey(std::string_view key) {
  if (auto it = m_Values.find(key); it != m_Values.end()) m_Values.erase(it);
}

void MemoryStore::DeleteAll() { m_Values.clear(); }

}  // namespace platform
