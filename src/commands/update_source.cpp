/*
 * Picks between a built-in address and an environment override, whose case-sensitive prefix test
 * turns a value starting "HTTPS:" into an empty result.
 */
#include "commands/update_source.hpp"

namespace lmx {

std::string update_document_url(const std::string& built, bool from_environment,
                                const char* environment) {
  if (!from_environment || environment == nullptr) return built;
  std::string url(environment);
  if (url.starts_with("https://") || url.starts_with("http://")) return url;
  return {};
}

}  // namespace lmx
