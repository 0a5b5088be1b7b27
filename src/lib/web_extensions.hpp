#pragma once

#include <filesystem>
#include <string>

namespace lmx {

// The folder of the program's web process extensions, found beside the
// program's executable in `exe_dir`: as installed (the install's library
// folder, relative to its program folder) or in the build tree (a folder
// beside the executable). Empty when neither is there: the program then
// runs without them.
std::string find_web_extensions_dir(const std::filesystem::path& exe_dir);

// The same for the running program (its executable from /proc/self/exe).
std::string web_extensions_dir();

}  // namespace lmx
