#pragma once

// Finding the desktop entry (the application's launcher) of a program file,
// through GIO alone, so programs show the icon their application declares.

#include <gio/gio.h>

#include <string>

namespace shell::gtk {

// The icon of the desktop entry that starts `program`: an executable's path
// or a bare name found on the search path. An entry matches when its TryExec
// or the program of its Exec line names the same file (links resolved);
// TryExec matches come first, and among equals an entry shown in menus
// wins over a hidden one. Null when no entry matches; otherwise a new
// reference for the caller.
GIcon* program_entry_icon(const std::string& program);

}  // namespace shell::gtk
