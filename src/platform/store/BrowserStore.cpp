#include "platform/store/BrowserStore.h"

#include <emscripten.h>

#include <cstdlib>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/store/StoredEntries.h"

// clang-format off
// What the page read before the program started (BrowserStore.pre.js), as JSON; the caller frees it.
EM_JS(char*, rollhop_store_entries, (), {
  var text = JSON.stringify(Module.rollhopStore ? Module.rollhopStore.entries : []);
  return allocateUTF8(text);
});
// Why the database could not be opened; empty when it was.
EM_JS(char*, rollhop_store_open_error, (), {
  var text = Module.rollhopStore ? (Module.rollhopStore.error || "") : "the page did not open the store";
  return allocateUTF8(text);
});
// kind: 0 put int, 1 put text, 2 delete the key, 3 delete all, 4 replace everything with the
// entries of `text` (a JSON list of [key, value] pairs), noting `number` once that has landed.
EM_JS(void, rollhop_store_write, (int kind, const char* key, int number, const char* text), {
  var store = Module.rollhopStore;
  if (!store || !store.db) return;
  var fail = function(what) {
    store.failure = store.failure || String(what || "the browser refused the write");
  };
  try {
    var tx = store.db.transaction("store", "readwrite", {durability: "strict"});
    var objects = tx.objectStore("store");
    var name = kind < 3 ? UTF8ToString(key) : "";
    if (kind == 0) objects.put({i: number}, name);
    else if (kind == 1) objects.put({s: UTF8ToString(text)}, name);
    else if (kind == 2) objects.delete(name);
    else objects.clear();
    if (kind == 4) {
      JSON.parse(UTF8ToString(text)).forEach(function(entry) { objects.put(entry[1], entry[0]); });
      tx.oncomplete = function() { store.rewritten = number; };
    }
    tx.onerror = function() { fail(tx.error); };
    tx.onabort = function() { fail(tx.error); };
    // Committed now rather than when the page's task ends: a tab closed right after keeps it.
    if (tx.commit) tx.commit();
  } catch (e) {
    fail(e);
  }
});
// The number of the last whole rewrite that landed; 0 before any.
EM_JS(int, rollhop_store_rewritten, (), {
  var store = Module.rollhopStore;
  return store && store.rewritten ? store.rewritten : 0;
});
EM_JS(char*, rollhop_store_take_failure, (), {
  var store = Module.rollhopStore;
  var text = store && store.failure ? store.failure : "";
  if (store) store.failure = null;
  return allocateUTF8(text);
});
// clang-format on

namespace platform {
namespace {

std::string Take(char* text) {
  std::string out = text ? text : "";
  std::free(text);
  return out;
}

}  // namespace

std::unique_ptr<BrowserStore> BrowserStore::Open() {
  std::unique_ptr<BrowserStore> store(new BrowserStore());
  if (std::string error = Take(rollhop_store_open_error()); !error.empty())
    Log::Error(fmt::format("the browser's storage cannot be used ({}): progress lasts until the page is closed", error));
  StoredEntries read = StoredEntries::Read(Take(rollhop_store_entries()), "IndexedDB rollhop/store");
  for (const std::string& problem : read.problems) Log::Error(problem);
  store->m_Values = std::move(read.values);
  return store;
}

void BrowserStore::SetInt(std::string_view key, int32_t value) {
  m_Values.SetInt(key, value);
  Write(0, key, value, {});
}

void BrowserStore::SetString(std::string_view key, std::string_view value) {
  m_Values.SetString(key, value);
  Write(1, key, 0, value);
}

void BrowserStore::DeleteKey(std::string_view key) {
  m_Values.DeleteKey(key);
  Write(2, key, 0, {});
}

void BrowserStore::DeleteAll() {
  m_Values.DeleteAll();
  Write(3, {}, 0, {});
}

void BrowserStore::Flush() { Check(); }

void BrowserStore::Write(int kind, std::string_view key, int number, std::string_view text) {
  Check(false);
  if (m_Unsaved) {
    Rewrite();  // with this change in it
  } else {
    rollhop_store_write(kind, std::string(key).c_str(), number, std::string(text).c_str());
    // The browser answers later: a look in a moment tells whether it kept the change.
    if (!m_Retry.Armed()) m_Retry.Arm();
  }
}

void BrowserStore::Check(bool rewrite) {
  if (std::string failure = Take(rollhop_store_take_failure()); !failure.empty()) {
    if (!m_Unsaved)
      Log::Error(fmt::format("the browser did not keep a change to the store ({}); the game goes on from memory and "
                             "tries again until it is kept",
                             failure));
    m_Unsaved = true;
    m_Rewriting = false;
  } else if (m_Rewriting && rollhop_store_rewritten() == m_Rewrites) {
    Log::Info("the store's changes kept in memory are in the browser's storage now");
    m_Unsaved = false;
    m_Rewriting = false;
  }
  if (rewrite && m_Unsaved && !m_Rewriting) Rewrite();
  if (m_Unsaved) m_Retry.Arm();
}

void BrowserStore::Rewrite() {
  nlohmann::json entries = nlohmann::json::array();
  m_Values.ForEach([&](const std::string& key, const MemoryStore::Value& value) {
    if (const auto* number = std::get_if<int32_t>(&value)) entries.push_back({key, {{"i", *number}}});
    else entries.push_back({key, {{"s", std::get<std::string>(value)}}});
  });
  // Numbered, so that an earlier rewrite landing says nothing of this one.
  rollhop_store_write(4, nullptr, ++m_Rewrites, entries.dump().c_str());
  m_Rewriting = true;
}

}  // namespace platform
