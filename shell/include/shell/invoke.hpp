#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/acl.hpp"
#include "shell/json.hpp"

namespace shell {

class App;
class NativeWindow;

// The longest error text a page call is answered with.
inline constexpr size_t kMaxErrorBytes = 4096;

// The one-shot reply channel of a page call. Copies share one state; the
// first reply wins. A call that is dropped without a reply is rejected so
// the page's promise never hangs.
class Responder {
 public:
  Responder() = default;
  explicit Responder(std::string cmd, std::function<void(Json envelope)> send);

  void resolve(Json value) const;
  void reject(const std::string& error) const;
  [[nodiscard]] bool replied() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// One page call, as the bridge hands it to a component or the program's
// command handler.
struct Invoke {
  std::string cmd;
  Json args = Json::object();
  App* app = nullptr;
  NativeWindow* window = nullptr;  // the calling web view's window
  std::string window_label;
  std::vector<const Grant*> grants;  // the matching grants, for scoped operations
  Responder reply;
};

// The shell's texts for failures of the bridge and of argument decoding;
// names and values from the page are quoted as short excerpts.
std::string not_found_text(const std::string& cmd);
std::string not_allowed_text(const std::string& cmd);
std::string invalid_args_text(const std::string& key, const std::string& cmd,
                              const std::string& message);
std::string missing_key_text(const std::string& cmd, const std::string& key);
// "invalid type: string \"x\", expected a boolean"
std::string invalid_type_text(const Json& value, const std::string& expected);

}  // namespace shell
