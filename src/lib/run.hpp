#pragma once

namespace lmx {

// Assembles the application from the shell and its components, builds it
// from the declared configuration and runs the event loop. Returns the
// process's exit code.
int run(int argc, char** argv);

}  // namespace lmx
