#include "platform/core/PersistentFiles.h"

namespace platform {

// The desktop's files are written straight to disk: nothing waits to be copied.
void PersistentFiles::Changed() {}
void PersistentFiles::Flush() {}

}  // namespace platform
