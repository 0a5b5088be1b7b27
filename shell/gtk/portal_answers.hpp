#pragma once

// What the GlobalShortcuts portal sends, read with every value's type
// checked before use: an answer of the wrong shape is a failed bind, never
// a crash.

#include <gio/gio.h>

#include <optional>
#include <string>

namespace shell::gtk {

// The session's object path from CreateSession's results (a{sv}); nothing
// when it is missing, of another type, or a string that is no object path.
std::optional<std::string> session_handle_of(GVariant* results);

// The keys the desktop bound to shortcut `id`, from a list of the form
// a(sa{sv}) (BindShortcuts' "shortcuts", ShortcutsChanged): empty when the
// list is of another type, lacks `id`, or gives it no trigger.
std::string bound_trigger(GVariant* shortcuts, const std::string& id);

// The list a(sa{sv}) asking for shortcut `id`: its description and, when
// not empty, the preferred trigger. A floating reference.
GVariant* shortcut_request(const std::string& id, const std::string& description,
                           const std::string& trigger);

}  // namespace shell::gtk
