#include "lib/setup.hpp"

namespace lmx {

shell::Result<void> setup_app(shell::App& /*app*/) { return {}; }

void on_second_instance(shell::App& /*app*/, std::vector<std::string> /*args*/,
                        std::string /*cwd*/) {}

}  // namespace lmx
