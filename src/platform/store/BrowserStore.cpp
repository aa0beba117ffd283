#include "platform/store/BrowserStore.h"

#include <emscripten.h>

#include <cstdlib>

#include <fmt/format.h>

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
// kind: 0 put int, 1 put text, 2 delete the key, 3 delete all.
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
    tx.onerror = function() { fail(tx.error); };
    tx.onabort = function() { fail(tx.error); };
    // Committed now rather than when the page's task ends: a tab closed right after keeps it.
    if (tx.commit) tx.commit();
  } catch (e) {
    fail(e);
  }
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
  rollhop_store_write(0, std::string(key).c_str(), value, nullptr);
  ReportFailure();
}

void BrowserStore::SetString(std::string_view key, std::string_view value) {
  m_Values.SetString(key, value);
  rollhop_store_write(1, std::string(key).c_str(), 0, std::string(value).c_str());
  ReportFailure();
}

void BrowserStore::DeleteKey(std::string_view key) {
  m_Values.DeleteKey(key);
  rollhop_store_write(2, std::string(key).c_str(), 0, nullptr);
  ReportFailure();
}

void BrowserStore::DeleteAll() {
  m_Values.DeleteAll();
  rollhop_store_write(3, nullptr, 0, nullptr);
  ReportFailure();
}

void BrowserStore::Flush() { ReportFailure(); }

void BrowserStore::ReportFailure() {
  std::string failure = Take(rollhop_store_take_failure());
  if (failure.empty() || m_Reported) return;
  m_Reported = true;  // once: a full storage refuses every write after
  Log::Error(fmt::format("the browser did not keep a change to the store ({}): progress lasts until the page is closed",
                         failure));
}

}  // namespace platform
