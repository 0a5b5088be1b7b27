/*
 * Turns a page call into a command's reply: dispatch finds the entry by name, decode_args checks
 * and converts its arguments, and the body then runs with them. Page arguments are kept by key in
 * CommandArgs, while the application and window are plain pointers taken from the call. When
 * decoding fails, its error text is the reply and the body does not run.
 */
#include "lib/dispatcher.hpp"

#include "shell/args.hpp"

namespace lmx {

// The getters throw when the key is absent (at) or holds another kind (std::get), so a body may
// ask only for what its entry declares.
const std::string& CommandArgs::text(const std::string& key) const {
  return std::get<std::string>(values_.at(key));
}
bool CommandArgs::boolean(const std::string& key) const { return std::get<bool>(values_.at(key)); }
double CommandArgs::number(const std::string& key) const {
  return std::get<double>(values_.at(key));
}
const std::vector<std::string>& CommandArgs::texts(const std::string& key) const {
  return std::get<std::vector<std::string>>(values_.at(key));
}
// A TextOrNull argument is stored as an optional, so text() would throw on it even when the page
// sent a string.
const std::optional<std::string>& CommandArgs::optional_text(const std::string& key) const {
  return std::get<std::optional<std::string>>(values_.at(key));
}

namespace {

template <class T>
shell::Result<void> take(CommandArgs& out, const std::string& key, shell::Result<T> r) {
  if (!r) return shell::err(r.error());
  out.put(key, std::move(r).value());
  return {};
}

}  // namespace

shell::Result<CommandArgs> decode_args(const CommandSpec& spec, const shell::Invoke& call) {
  CommandArgs out;
  for (const auto& a : spec.args) {
    const std::string key = a.key;
    shell::Result<void> r;
    switch (a.kind) {
      case ArgKind::Text:
        r = take(out, key, shell::arg_text(call, key));
        break;
      case ArgKind::Bool:
        r = take(out, key, shell::arg_bool(call, key));
        break;
      case ArgKind::Number:
        r = take(out, key, shell::arg_number(call, key));
        break;
      case ArgKind::TextList:
        r = take(out, key, shell::arg_text_list(call, key));
        break;
      case ArgKind::TextOrNull:
        r = take(out, key, shell::arg_text_or_null(call, key));
        break;
      case ArgKind::App:
        // Tested here because command bodies dereference the pointer without a check of their own.
        if (call.app == nullptr) {
          r = shell::err(
              shell::invalid_args_text(key, call.cmd, "the application is not available"));
        }
        out.app = call.app;
        break;
      case ArgKind::Window:
        if (call.window == nullptr) {
          r = shell::err(
              shell::invalid_args_text(key, call.cmd, "the calling window is not known"));
        }
        out.window = call.window;
        break;
    }
    if (!r) return shell::err(r.error());
  }
  return out;
}

bool dispatch(std::span<const CommandSpec> catalogue, shell::Invoke& call) {
  const CommandSpec* spec = nullptr;
  for (const auto& c : catalogue) {
    if (c.name == call.cmd) {
      spec = &c;
      break;
    }
  }
  if (spec == nullptr || (!spec->body && !spec->async_body)) return false;
  auto args = decode_args(*spec, call);
  if (!args) {
    call.reply.reject(args.error());
    return true;
  }
  // The decoded arguments die when this function returns, so an async body must copy what it needs
  // later.
  if (spec->async_body) {
    spec->async_body(*args, call.reply);
    return true;
  }
  auto result = spec->body(*args);
  if (result) {
    call.reply.resolve(std::move(result).value());
  } else {
    call.reply.reject(result.error());
  }
  return true;
}

bool invoke_handler(shell::Invoke& call) { return dispatch(command_catalogue(), call); }

}  // namespace lmx
