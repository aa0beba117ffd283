/*
 * Parses a two-state graph and searches the Graphviz text written from it for one fragment per
 * drawing rule. States appear as nodes s0, s1 in the order they are declared, so Start is s0 and
 * Main is s1. The graph names no start state, and the start arrow then points at s0.
 */
#include <gtest/gtest.h>

#include "platform/graph/GraphAsset.h"
#include "platform/graph/GraphDot.h"
#include "platform/graph/GraphRegistry.h"

namespace {

enum class Mode : int32_t { Menu = 0 };

}  // namespace

// A specialization has to sit in a namespace that encloses platform, so the unnamed namespace is
// closed before it and reopened after it.
template <>
struct platform::EnumNames<Mode> {
  static constexpr std::pair<Mode, const char*> Values[] = {{Mode::Menu, "Menu"}};
};

namespace {

TEST(GraphDotTest, StatesCarryTheirBindingAndEdgesTheirTrigger) {
  platform::GraphRegistry registry;
  registry.AddStateEnum<Mode>("Mode");
  registry.AddOperation("Jump", [](platform::StateMachine&) {});
  auto asset = platform::ParseGraph(R"({"container": "Mode", "events": ["Say \"hi\""], "buttons": ["Play"], "states": [
      {"name": "Start", "transitions": [{"event": "Say \"hi\"", "to": "Main"}]},
      {"name": "Main", "bind": "Menu", "transitions": [{"button": "Play", "to": "Start"}, {"done": true, "to": "Main"},
                                                      {"tap": true, "actions": [{"do": "call", "operation": "Jump"}]}]}]})",
                                    "g", registry);
  std::string dot = platform::WriteDot(asset);
  EXPECT_NE(dot.find("digraph"), std::string::npos);
  // Inside a raw string, \n is a backslash and an n, the escape that Graphviz itself turns into a
  // line break.
  EXPECT_NE(dot.find(R"(s1 [label="Main\n[Mode.Menu]"];)"), std::string::npos) << dot;
  // Start has no bind, and such a state is drawn dashed without a second label line.
  EXPECT_NE(dot.find(R"(s0 [label="Start", style=dashed];)"), std::string::npos) << dot;
  // JSON parsing turns \" into a plain quote, so the writer has to escape it again or the label
  // would end early.
  EXPECT_NE(dot.find(R"(s0 -> s1 [label="Say \"hi\""];)"), std::string::npos) << dot;
  EXPECT_NE(dot.find(R"(s1 -> s0 [label="button Play"];)"), std::string::npos) << dot;
  // The tap transition has no target, so it is drawn as a dotted loop on its own state.
  EXPECT_NE(dot.find(R"(s1 -> s1 [label="tap", style=dotted];)"), std::string::npos) << dot;
  EXPECT_NE(dot.find("__start -> s0;"), std::string::npos) << dot;
}

}  // namespace
