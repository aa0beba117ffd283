/*
 * Writes the graph as text in one pass over the states for the nodes and a second for the edges.
 * Nodes are called s0, s1 and so on by state index, so state names appear only in labels and need
 * quoting, not to be valid identifiers.
 */
#include "platform/graph/GraphDot.h"

#include <fmt/format.h>

namespace platform {
namespace {

std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    // A real line break becomes the two characters \n, which DOT shows as a new line in the label.
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

std::string TriggerLabel(const GraphTransition& t) {
  switch (t.trigger) {
    case TriggerKind::Event: return t.name;
    case TriggerKind::Button: return "button " + t.name;
    case TriggerKind::Done: return "done";
    case TriggerKind::Tap: return "tap";
  }
  return "?";
}

}  // namespace

std::string WriteDot(const GraphAsset& asset) {
  std::string out = "digraph StateGraph {\n  rankdir=LR;\n  node [shape=box, style=rounded];\n";
  out += "  __start [shape=point];\n";
  for (size_t i = 0; i < asset.states.size(); ++i) {
    const GraphState& s = asset.states[i];
    // States without a bound value get a dashed outline.
    std::string label = s.bound ? fmt::format("{}\n[{}.{}]", s.name, asset.container, s.boundName) : s.name;
    out += fmt::format("  s{} [label={}{}];\n", i, Quote(label), s.bound ? "" : ", style=dashed");
  }
  out += fmt::format("  __start -> s{};\n", asset.start);
  for (size_t i = 0; i < asset.states.size(); ++i)
    for (const GraphTransition& t : asset.states[i].transitions) {
      // A target of -1 means the transition stays, so the edge returns to its own node and is
      // dotted.
      size_t to = t.target >= 0 ? static_cast<size_t>(t.target) : i;
      out += fmt::format("  s{} -> s{} [label={}{}];\n", i, to, Quote(TriggerLabel(t)), t.target >= 0 ? "" : ", style=dotted");
    }
  out += "}\n";
  return out;
}

}  // namespace platform
