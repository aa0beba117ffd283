/*
 * Raises a broken invariant as a GameError carrying the caller's message.
 */
#include "game/utils/Errors.h"

namespace game::utils {

void Errors::Throw(const std::string& message) { throw GameError(message); }

}  // namespace game::utils
