#pragma once

#include "shell/config.hpp"
#include "shell/result.hpp"

namespace lmx {

// The declared configuration (identity, windows, security, permission
// grants, window icon) with the embedded page table inside.
shell::Result<shell::Context> build_context(shell::AssetTable page);

}  // namespace lmx
