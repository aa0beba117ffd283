#include <emscripten.h>

#include "platform/core/PersistentFiles.h"

// clang-format off
// One copy at a time: a change made while one runs is copied by another right after it.
EM_JS(void, rollhop_files_sync, (int soon), {
  var files = Module.rollhopFiles || (Module.rollhopFiles = {running: false, again: false, timer: 0});
  if (!Module.rollhopFilesMounted) return;
  var run = function() {
    files.timer = 0;
    if (files.running) { files.again = true; return; }
    files.running = true;
    FS.syncfs(false, function(error) {
      files.running = false;
      if (error) console.warn("rollhop: the files kept between visits could not be saved: " + error);
      if (files.again) { files.again = false; run(); }
    });
  };
  if (!soon) { if (files.timer) clearTimeout(files.timer); run(); return; }
  // Writes come in bursts (a start writes every clip): one copy for the burst.
  if (!files.timer) files.timer = setTimeout(run, 500);
});
// clang-format on

namespace platform {

void PersistentFiles::Changed() { rollhop_files_sync(1); }
void PersistentFiles::Flush() { rollhop_files_sync(0); }

}  // namespace platform
