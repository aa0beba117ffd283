#include "game/flow/states/ChangeGraphicsState.h"

#include "game/progress/DataStorage.h"

namespace game {

// From the stored switch, not the volume's weight: the volume follows the store only when play
// resumes, so a second press in the same visit would read the old weight and store the same.
void ChangeGraphicsState::OnEnter() { DataStorage::SetHighQuality(!DataStorage::IsHighQuality()); }

}  // namespace game
