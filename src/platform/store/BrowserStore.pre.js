// Before the program starts: the store's entries, read whole from IndexedDB, for BrowserStore.
Module['preRun'] = [].concat(Module['preRun'] || []);
Module['preRun'].push(function() {
  var store = Module.rollhopStore = {db: null, entries: [], error: '', failure: null};
  var done = function(error) {
    if (error) store.error = String(error);
    removeRunDependency('rollhop-store');
  };
  addRunDependency('rollhop-store');
  var open;
  try {
    open = indexedDB.open('rollhop', 1);
  } catch (e) {
    done(e);
    return;
  }
  open.onupgradeneeded = function() { open.result.createObjectStore('store'); };
  open.onerror = function() { done(open.error); };
  open.onblocked = function() { done('another tab holds an older version of the store'); };
  open.onsuccess = function() {
    var db = open.result;
    try {
      var objects = db.transaction('store', 'readonly').objectStore('store');
      var keys = objects.getAllKeys(), values = objects.getAll();
      values.onsuccess = function() {
        store.db = db;
        store.entries = keys.result.map(function(key, i) { return [key, values.result[i]]; });
        done();
      };
      values.onerror = function() { done(values.error); };
    } catch (e) {
      done(e);
    }
  };
});
