#pragma once

namespace app {

/// Parses the command line and runs what it asks; returns the process exit code.
int RunCommandLine(int argc, char** argv);

}  // namespace app
