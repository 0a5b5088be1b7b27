#pragma once

// The folders of changes written aside when the program last ended without
// reaching its files (shell::StoreComponent::write_unsaved_copies): the
// next start tells the user where they are, until the notice is closed.

#include <filesystem>
#include <vector>

#include "shell/app.hpp"
#include "shell/paths.hpp"
#include "shell/result.hpp"

namespace lmx {

// The event the main window's page hears, with {folders: [paths]}.
inline constexpr const char* kUnsavedCopiesEvent = "unsaved-copies";
// The file that marks a folder whose notice the user closed.
inline constexpr const char* kUnsavedToldMark = ".notice-closed";

// The folders of changes written aside in the data folders whose notice
// was not closed, oldest first.
std::vector<std::filesystem::path> unsaved_copy_folders(const shell::Paths& paths);

// At start: tells the main window's page of those folders, if any.
void tell_unsaved_copies(shell::App& app);

// The notice was closed: marks every such folder told.
shell::Result<void> close_unsaved_copies_notice(const shell::Paths& paths);

}  // namespace lmx
