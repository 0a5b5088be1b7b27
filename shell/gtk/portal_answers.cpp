/*
 * Converts between plain strings and the nested GVariants the portal exchanges. Both readers test
 * the container's type first, because GLib's lookup and iteration calls demand it, and copy text
 * out before releasing the variant that holds it. The builder goes the other way; no state is
 * shared, and arguments stay the caller's.
 */
#include "portal_answers.hpp"

namespace shell::gtk {

std::optional<std::string> session_handle_of(GVariant* results) {
  if (results == nullptr || !g_variant_is_of_type(results, G_VARIANT_TYPE_VARDICT)) return {};
  GVariant* handle = g_variant_lookup_value(results, "session_handle", nullptr);
  if (handle == nullptr) return {};
  std::optional<std::string> out;
  // The documentation says "s"; some portals send "o".
  if (g_variant_is_of_type(handle, G_VARIANT_TYPE_STRING) ||
      g_variant_is_of_type(handle, G_VARIANT_TYPE_OBJECT_PATH)) {
    const gchar* text = g_variant_get_string(handle, nullptr);
    // Type "s" admits any text, so the path syntax is tested for both types.
    if (g_variant_is_object_path(text)) out = text;
  }
  g_variant_unref(handle);
  return out;
}

std::string bound_trigger(GVariant* shortcuts, const std::string& id) {
  if (shortcuts == nullptr || !g_variant_is_of_type(shortcuts, G_VARIANT_TYPE("a(sa{sv})"))) {
    return {};
  }
  GVariantIter iter;
  g_variant_iter_init(&iter, shortcuts);
  const gchar* name = nullptr;
  GVariant* props = nullptr;
  std::string out;
  // `name` is borrowed from the list, while `props` is a new reference that each pass must drop.
  while (g_variant_iter_next(&iter, "(&s@a{sv})", &name, &props)) {
    if (id == name) {
      GVariant* t = g_variant_lookup_value(props, "trigger_description", G_VARIANT_TYPE_STRING);
      if (t != nullptr) {
        // No early exit: if `id` occurs twice, the last entry with a trigger wins.
        out = g_variant_get_string(t, nullptr);
        g_variant_unref(t);
      }
    }
    g_variant_unref(props);
  }
  return out;
}

GVariant* shortcut_request(const std::string& id, const std::string& description,
                           const std::string& trigger) {
  GVariantBuilder props;
  g_variant_builder_init(&props, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&props, "{sv}", "description", g_variant_new_string(description.c_str()));
  if (!trigger.empty()) {
    g_variant_builder_add(&props, "{sv}", "preferred_trigger",
                          g_variant_new_string(trigger.c_str()));
  }
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE("a(sa{sv})"));
  // Ending `props` gives a floating reference, which the tuple takes over.
  g_variant_builder_add(&list, "(s@a{sv})", id.c_str(), g_variant_builder_end(&props));
  return g_variant_builder_end(&list);
}

}  // namespace shell::gtk
