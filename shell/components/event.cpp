/*
 * Gives pages the event calls: listen and unlisten act for the calling window's label, while emit
 * and emit_to send an event on through the App. Each call is answered with null as soon as the App
 * has been told.
 */
#include "shell/args.hpp"
#include "shell/components/core_plugins.hpp"

namespace shell {

bool EventComponent::handle(std::string_view op, Invoke& call) {
  const auto& reply = call.reply;
  if (op == "listen" || op == "unlisten") {
    auto event = arg_text(call, "event");
    if (!event) return reply.reject(event.error()), true;
    if (op == "listen") {
      call.app->listen(call.window_label, *event);
    } else {
      call.app->unlisten(call.window_label, *event);
    }
    reply.resolve(nullptr);
    return true;
  }
  // The target is read before the event, so a call lacking both is rejected for its target. A
  // missing payload is sent as null.
  if (op == "emit" || op == "emit_to") {
    std::string target;
    if (op == "emit_to") {
      auto t = arg_text(call, "target");
      if (!t) return reply.reject(t.error()), true;
      target = *t;
    }
    auto event = arg_text(call, "event");
    if (!event) return reply.reject(event.error()), true;
    const Json payload = call.args.value("payload", Json(nullptr));
    if (op == "emit") {
      call.app->emit(*event, payload);
    } else {
      call.app->emit_to(target, *event, payload);
    }
    reply.resolve(nullptr);
    return true;
  }
  return false;
}

}  // namespace shell
