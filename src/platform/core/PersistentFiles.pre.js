// Before the program starts: the folder of files kept between visits, read back from IndexedDB.
Module['preRun'] = [].concat(Module['preRun'] || []);
Module['preRun'].push(function() {
  var folder = '/persist';
  try {
    FS.mkdir(folder);
    FS.mount(IDBFS, {}, folder);
  } catch (e) {
    console.warn('rollhop: no folder kept between visits: ' + e);
    return;
  }
  addRunDependency('rollhop-files');
  FS.syncfs(true, function(error) {
    // Without it the game runs as on a first visit: the cache is made again.
    if (error) console.warn('rollhop: the files kept between visits could not be read: ' + error);
    Module.rollhopFilesMounted = true;
    removeRunDependency('rollhop-files');
  });
});
