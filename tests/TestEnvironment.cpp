// Linked into every test program: a test program run by hand, outside ctest, still keeps its
// synthesized clips out of the user's own cache.
#include <cstdlib>

namespace {

const bool g_ClipCacheSet = [] {
  ::setenv("ROLLHOP_CACHE_DIR", ROLLHOP_TEST_CLIP_CACHE, 0);  // ctest's setting wins
  return true;
}();

}  // namespace
