#pragma once
#include <string>

#include "platform/graph/GraphAsset.h"

namespace platform {

/// The graph as Graphviz DOT: one node per state, labelled with its name and bound state,
/// one edge per transition, labelled with its trigger. Transitions that stay in their state
/// are drawn as loops.
std::string WriteDot(const GraphAsset& asset);

}  // namespace platform
