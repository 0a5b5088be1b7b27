#pragma once

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "shell/invoke.hpp"
#include "shell/result.hpp"

namespace shell {
class App;
class NativeWindow;
}  // namespace shell

namespace lmx {

// How one argument of a command is obtained.
enum class ArgKind {
  Text,        // page argument: a JSON string
  Bool,        // page argument: a JSON boolean
  Number,      // page argument: any JSON number, as a double
  TextList,    // page argument: a list of strings
  TextOrNull,  // page argument: a string, null or missing (= no text)
  App,         // the application, supplied by the shell
  Window,      // the calling web view's window, supplied by the shell
};

struct ArgSpec {
  const char* key;
  ArgKind kind;
};

// The decoded arguments of one call.
class CommandArgs {
 public:
  using Value =
      std::variant<std::string, bool, double, std::vector<std::string>, std::optional<std::string>>;
  void put(const std::string& key, Value v) { values_[key] = std::move(v); }
  [[nodiscard]] const std::string& text(const std::string& key) const;
  [[nodiscard]] bool boolean(const std::string& key) const;
  [[nodiscard]] double number(const std::string& key) const;
  [[nodiscard]] const std::vector<std::string>& texts(const std::string& key) const;
  [[nodiscard]] const std::optional<std::string>& optional_text(const std::string& key) const;

  shell::App* app = nullptr;
  shell::NativeWindow* window = nullptr;

 private:
  std::map<std::string, Value> values_;
};

// A body returns its value (null when it has none) or one error text.
using CommandBody = std::function<shell::Result<shell::Json>(const CommandArgs&)>;
// An asynchronous command: the body replies itself, later.
using AsyncCommandBody = std::function<void(const CommandArgs&, shell::Responder)>;

struct CommandSpec {
  std::string name;
  std::vector<ArgSpec> args;
  CommandBody body;             // empty for async commands and bodies not built yet
  AsyncCommandBody async_body;  // set only for async commands
};

// The program's command catalogue, in one table.
const std::vector<CommandSpec>& command_catalogue();

// Decodes the arguments of `spec` from the call, in order; the first
// failure is the result.
shell::Result<CommandArgs> decode_args(const CommandSpec& spec, const shell::Invoke& call);

// Routes one page call through `catalogue`. Returns false for a name that
// is not in it (or whose body is not there); otherwise the reply has been
// sent or will be sent by the async body.
bool dispatch(std::span<const CommandSpec> catalogue, shell::Invoke& call);

// The program's command handler: dispatch over the whole catalogue.
bool invoke_handler(shell::Invoke& call);

}  // namespace lmx
