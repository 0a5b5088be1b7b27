#include "commands/basic.hpp"
#include "lib/dispatcher.hpp"

namespace lmx {

namespace {

using K = ArgKind;

CommandBody resolve_null(void (*fn)()) {
  return [fn](const CommandArgs&) -> shell::Result<shell::Json> {
    fn();
    return shell::Json(nullptr);
  };
}

std::vector<CommandSpec> make_catalogue() {
  // Every command of the page, with its arguments in decoding order. A
  // command whose body is empty is answered as not found.
  return {
      {"get_sample_image_path", {{"app", K::App}}, {}, {}},
      {"get_app_icon", {{"path", K::Text}}, {}, {}},
      {"check_paths_exist", {{"paths", K::TextList}}, {}, {}},
      {"copy_file_to_clipboard", {{"path", K::Text}}, {}, {}},
      {"open_in_notepad", {{"title", K::TextOrNull}, {"text", K::Text}}, {}, {}},
      {"is_directory",
       {{"path", K::Text}},
       [](const CommandArgs& a) -> shell::Result<shell::Json> {
         return shell::Json(is_directory(a.text("path")));
       },
       {}},
      {"start_drag_out_monitor", {{"window", K::Window}}, {}, {}},
      {"restore_drag_out_window", {{"window", K::Window}}, {}, {}},
      {"stop_drag_out_monitor", {}, resolve_null(&stop_drag_out_monitor), {}},
      {"update_global_shortcut", {{"app", K::App}, {"shortcut", K::Text}}, {}, {}},
      {"set_always_on_top", {{"window", K::Window}, {"alwaysOnTop", K::Bool}}, {}, {}},
      {"set_window_size",
       {{"window", K::Window}, {"width", K::Number}, {"height", K::Number}},
       {},
       {}},
      {"get_active_process_name", {}, {}, {}},
      {"trim_working_set", {}, {}, {}},
      {"inspect_clipboard", {}, {}, {}},
      {"save_clipboard_image", {{"app", K::App}}, {}, {}},
      {"trash_file", {{"path", K::Text}}, {}, {}},
      {"delete_file_permanently", {{"path", K::Text}}, {}, {}},
      {"open_pasted_images_dir", {{"app", K::App}}, {}, {}},
      {"get_running_applications", {}, {}, {}},
      {"read_text_file", {{"path", K::Text}}, {}, {}},
      {"save_text_file", {{"path", K::Text}, {"contents", K::Text}}, {}, {}},
      {"open_app_data_dir", {{"app", K::App}}, {}, {}},
      {"open_app_cache_dir", {{"app", K::App}}, {}, {}},
      {"pick_screen_color", {{"app", K::App}}, {}, {}},
      {"open_devtools",
       {{"window", K::Window}},
       [](const CommandArgs&) -> shell::Result<shell::Json> {
         // Developer tools are not offered.
         return shell::Json(nullptr);
       },
       {}},
      {"greet",
       {{"name", K::Text}},
       [](const CommandArgs& a) -> shell::Result<shell::Json> {
         return shell::Json(greet(a.text("name")));
       },
       {}},
  };
}

}  // namespace

const std::vector<CommandSpec>& command_catalogue() {
  static const std::vector<CommandSpec> catalogue = make_catalogue();
  return catalogue;
}

}  // namespace lmx
