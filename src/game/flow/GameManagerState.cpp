/*
 * Turns a flow state into text through the EnumNames table declared beside the enum.
 */
#include "game/flow/GameManagerState.h"

namespace game {

std::string ToString(GameManagerState state) { return platform::EnumToString(state); }

}  // namespace game
