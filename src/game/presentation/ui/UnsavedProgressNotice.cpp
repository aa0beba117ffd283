/*
 * Polls the level's unsaved state on every update and switches the line only when its own active
 * flag differs; without a line it does nothing.
 */
#include "game/presentation/ui/UnsavedProgressNotice.h"

#include "game/progress/DataStorage.h"
#include "platform/core/SceneObject.h"

namespace game::components {

void UnsavedProgressNotice::Describe(platform::Fields<UnsavedProgressNotice>& f) {
  f.Add("line", &UnsavedProgressNotice::line);
}

void UnsavedProgressNotice::Update() {
  if (!line) return;
  const bool unsaved = DataStorage::IsLevelUnsaved();
  if (line->ActiveSelf() != unsaved) line->SetActive(unsaved);
}

}  // namespace game::components
