/*
 * Carries the one answer of a command back through a callback and words the error texts. A
 * Responder holds its State by shared pointer, so resolve and reject from several copies meet in
 * State::reply, where the first answer wins and later ones are dropped. If the last holder goes
 * away unanswered, the destructor of State sends an error instead.
 */
#include "shell/invoke.hpp"

#include <mutex>

#include "shell/json_text.hpp"
#include "shell/text.hpp"

namespace shell {

struct Responder::State {
  std::string cmd;
  std::function<void(Json)> send;
  std::mutex mutex;
  bool replied = false;

  // The flag is set and the callback taken under the lock, but the call comes after its release: a
  // callback that asks replied() or answers again would otherwise deadlock on this non-recursive
  // mutex.
  void reply(Json envelope) {
    std::function<void(Json)> fn;
    {
      const std::lock_guard lock(mutex);
      if (replied) return;
      replied = true;
      fn = std::move(send);
    }
    if (fn) fn(std::move(envelope));
  }

  ~State() {
    if (!replied && send) {
      send(Json{{"ok", false},
                {"error", "Command " + text_excerpt(cmd) + " ended without a reply"}});
    }
  }
};

Responder::Responder(std::string cmd, std::function<void(Json)> send)
    : state_(std::make_shared<State>()) {
  state_->cmd = std::move(cmd);
  state_->send = std::move(send);
}

void Responder::resolve(Json value) const {
  if (state_) state_->reply(Json{{"ok", true}, {"value", std::move(value)}});
}

void Responder::reject(const std::string& error) const {
  // Texts quote only short excerpts of what the page sent; this bound holds
  // for any text a body may build all the same.
  if (state_) state_->reply(Json{{"ok", false}, {"error", bounded_message(error, kMaxErrorBytes)}});
}

bool Responder::replied() const {
  // With no state there is nothing left to answer, so this counts as replied.
  if (!state_) return true;
  const std::lock_guard lock(state_->mutex);
  return state_->replied;
}

std::string not_found_text(const std::string& cmd) {
  return "Command " + text_excerpt(cmd) + " not found";
}

std::string not_allowed_text(const std::string& cmd) {
  return "Command " + text_excerpt(cmd) + " not allowed by ACL";
}

// Key and command are cut to excerpts, while `message` goes in whole.
std::string invalid_args_text(const std::string& key, const std::string& cmd,
                              const std::string& message) {
  return "invalid args `" + text_excerpt(key) + "` for command `" + text_excerpt(cmd) +
         "`: " + message;
}

std::string missing_key_text(const std::string& cmd, const std::string& key) {
  return "command " + text_excerpt(cmd) + " missing required key " + text_excerpt(key);
}

std::string invalid_type_text(const Json& value, const std::string& expected) {
  std::string found;
  switch (value.type()) {
    case Json::value_t::null:
      found = "null";
      break;
    case Json::value_t::boolean:
      found = std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
      break;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      found = "integer `" + value.dump() + "`";
      break;
    case Json::value_t::number_float:
      found = "floating point `" + value.dump() + "`";
      break;
    case Json::value_t::string:
      // The excerpt is cut before the JSON quoting, so the cut can't split an escape or lose the
      // closing quote.
      found = "string " + json_text(Json(text_excerpt(value.get_ref<const std::string&>())));
      break;
    case Json::value_t::array:
      found = "sequence";
      break;
    case Json::value_t::object:
      found = "map";
      break;
    default:
      found = "value";
      break;
  }
  return "invalid type: " + found + ", expected " + expected;
}

}  // namespace shell
