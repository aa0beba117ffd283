#include <iostream>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "app/Subcommand.h"
#include "platform/core/Engine.h"
#include "platform/graph/GraphAsset.h"
#include "platform/graph/GraphDot.h"
#include "platform/graph/GraphRegistry.h"

namespace app {
namespace {

// `rollhop graph [--graph FILE] [--dot]`: checks a graph asset against what the game
// registers, and prints it as Graphviz DOT or as a short summary.
class GraphCommand : public Subcommand {
 public:
  const char* Name() const override { return "graph"; }
  const char* Description() const override { return "check the game flow graph; --dot prints it as Graphviz DOT"; }

  void Configure(CLI::App& command) override {
    command.add_option("--graph", m_File, "graph asset file (default: the data folder's graph/game.graph.json)");
    command.add_flag("--dot", m_Dot, "write the graph as Graphviz DOT to standard output");
  }

  int Run(const CommonOptions& options) override {
    auto engine = MakeToolEngine(options);
    const auto& registry = platform::GraphRegistry::Global();
    std::filesystem::path file = m_File.empty() ? platform::GraphAssets::PathOf("game") : std::filesystem::path(m_File);
    platform::GraphAsset asset;
    try {
      asset = platform::LoadGraphFile(file, registry);
    } catch (const platform::GraphError& e) {
      // Errors go to standard error, so output redirected from --dot holds nothing but DOT text.
      std::cerr << e.what() << "\n";
      return 1;
    }
    if (m_Dot) {
      std::cout << platform::WriteDot(asset);
      return 0;
    }
    size_t bound = 0;
    // has_value() adds 0 or 1, so bound ends as the number of states that carry a binding.
    for (const auto& state : asset.states) bound += state.bound.has_value();
    std::cout << fmt::format("{}: {} states ({} bound to {}), {} events, {} buttons, {} variables\n", file.string(),
                             asset.states.size(), bound, asset.container.empty() ? "nothing" : asset.container,
                             asset.events.size(), asset.buttons.size(), asset.variables.size());
    for (const std::string& name : registry.OperationNames())
      if (registry.IsStandIn(name)) std::cout << fmt::format("operation {} has only a stand-in so far\n", name);
    return 0;
  }

 private:
  std::string m_File;
  bool m_Dot = false;
};

// The initialiser runs during static initialisation and hands the command over; the bool only
// gives that call a place to happen.
const bool registered = RegisterSubcommand(std::make_unique<GraphCommand>());

}  // namespace
}  // namespace app
