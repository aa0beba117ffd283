// Before the program starts: the store's entries, read whole from IndexedDB, for BrowserStore.
Module['preRun'] = [].concat(Module['preRun'] || []);
Module['preRun'].push(function() {
  var store = Module.rollhopStore = {db: null, entries: [], error: '', failure: null};
  var finished = false;
  // Once: the game starts on what was read, and a database that opens only later (another tab
  // let go of it) stays unused rather than take writes over entries the game never saw.
  var done = function(error) {
    if (finished) return;
    finished = true;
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
    if (finished) { db.close(); return; }
    try {
      var objects = db.transaction('store', 'readonly').objectStore('store');
      var keys = objects.getAllKeys(), values = objects.getAll();
      values.onsuccess = function() {
        if (finished) { db.close(); return; }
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
