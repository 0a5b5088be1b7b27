#pragma once

#include <string>
#include <vector>

#include "shell/app.hpp"

namespace shell {

// The process launcher ("plugin:shell|open", "plugin:shell|execute").
// `open` hands a web, mail or telephone address to its default program.
// `execute` runs a program and answers with its exit status and output,
// but only a program that an `execute` scope entry of the calling grants
// names ({name, cmd, args}), with exactly that entry's arguments; the
// program run is the entry's `cmd`, never the page's text.
class ProcessComponent final : public Component {
 public:
  [[nodiscard]] std::string_view name() const override { return "shell"; }
  bool handle(std::string_view op, Invoke& call) override;
};

// What a finished program gave back.
struct ProgramOutput {
  int code = -1;   // exit code; -1 when it ended by a signal
  int signal = 0;  // the signal that ended it, else 0
  std::string stdout_text;
  std::string stderr_text;
};

// Runs `argv` (argv[0] looked up on the search path, no shell) to its end
// and collects what it wrote, up to 1 MiB of each stream. Blocks: call it
// off the main loop.
Result<ProgramOutput> run_program(const std::vector<std::string>& argv);

}  // namespace shell
