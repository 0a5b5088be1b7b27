#pragma once

// Where the page finds the version document of its update check.

#include <string>

namespace lmx {

// The address of the version document: `built` (the build setting, https
// or empty), or, when `from_environment` is on (test builds) and
// `environment` is set, that value when it is an http or https address and
// empty otherwise. Empty turns the check off.
std::string update_document_url(const std::string& built, bool from_environment,
                                const char* environment);

}  // namespace lmx
