/*
 * Builds the table that ties each command name of the page to its arguments and to the code that
 * answers it. The dispatcher looks a call up by name, decodes the listed arguments in order and
 * hands them to the entry's body, so whatever a lambda reads must be declared in the same entry.
 * An entry fills either the third slot, a body that returns its result, or the fourth, an
 * asynchronous body that sees to the reply itself. The table is built on first use and kept until
 * the program ends.
 */
#include <cstdlib>

#include "build_settings.hpp"
#include "commands/app_folders.hpp"
#include "commands/basic.hpp"
#include "commands/board_files.hpp"
#include "commands/drag_out.hpp"
#include "commands/pasted_images.hpp"
#include "commands/sample_image.hpp"
#include "commands/system/screen_picker.hpp"
#include "commands/text_files.hpp"
#include "commands/update_source.hpp"
#include "commands/window_commands.hpp"
#include "lib/dispatcher.hpp"
#include "lib/embedded.hpp"
#include "lib/unsaved_copies.hpp"
#include "process_info/running_apps.hpp"
#include "shell/app.hpp"

namespace lmx {

namespace {

using K = ArgKind;

// Each call makes a new drag-out state and binds it to the lambdas of the table it returns. The
// drag-out commands therefore work together only when they come from the same table.
std::vector<CommandSpec> make_catalogue() {
  // The drag-out in progress, shared by its three commands and the monitor.
  auto drag_out = std::make_shared<DragOutState>();
  // Every command of the page, with its arguments in decoding order. A
  // command whose body is empty is answered as not found.
  return {
      {"get_sample_image_path",
       {{"app", K::App}},
       [](const CommandArgs& a) {
         // A picture missing from the embedded data becomes an empty span, so the command still
         // runs and get_sample_image_path decides the outcome.
         auto picture = find_embedded_data("icons/lmx_icon.png");
         return get_sample_image_path(a.app->paths().roaming_data,
                                      picture ? *picture : std::span<const uint8_t>());
       },
       {}},
      {"get_app_icon",
       {{"app", K::App}, {"path", K::Text}},
       [](const CommandArgs& a) {
         return get_app_icon(a.text("path"), a.app->platform().file_icons());
       },
       {}},
      {"check_paths_exist",
       {{"paths", K::TextList}},
       [](const CommandArgs& a) -> shell::Result<shell::Json> {
         return check_paths_exist(a.texts("paths"));
       },
       {}},
      {"copy_file_to_clipboard",
       {{"app", K::App}, {"path", K::Text}},
       [](const CommandArgs& a) {
         return copy_file_to_clipboard(a.text("path"), a.app->platform().clipboard_writer());
       },
       {}},
      {"open_in_notepad",
       {{"app", K::App}, {"title", K::TextOrNull}, {"text", K::Text}},
       [](const CommandArgs& a) {
         // The target is built on each call, so its folder and time are those of the moment the
         // command runs. A null or missing title arrives as an empty optional, not as a decoding
         // error.
         return open_in_notepad(a.optional_text("title"), a.text("text"),
                                NoteTarget{user_temp_folder(), unix_seconds_now()},
                                a.app->platform().opener());
       },
       {}},
      {"get_default_text_editor",
       {{"app", K::App}},
       [](const CommandArgs& a) -> shell::Result<shell::Json> {
         auto entry = a.app->platform().opener().text_editor_entry();
         // Finding no editor entry is an ordinary answer, sent as null and not as an error.
         return entry ? shell::Json(*entry) : shell::Json(nullptr);
       },
       {}},
      {"close_unsaved_copies_notice",
       {{"app", K::App}},
       [](const CommandArgs& a) -> shell::Result<shell::Json> {
         auto r = close_unsaved_copies_notice(a.app->paths());
         // The callee's success carries no value, so only its error text is passed on and JSON
         // null stands for success.
         if (!r) return shell::err(r.error());
         return shell::Json(nullptr);
       },
       {}},
      {"is_directory",
       {{"path", K::Text}},
       [](const CommandArgs& a) -> shell::Result<shell::Json> {
         return shell::Json(is_directory(a.text("path")));
       },
       {}},
      {"start_drag_out_monitor",
       {{"app", K::App}, {"window", K::Window}},
       [drag_out](const CommandArgs& a) {
         // The shared pointer itself is passed, not a plain reference, so the monitor can hold on
         // to the state beyond this call.
         return start_drag_out_monitor(*a.app, *a.window, drag_out);
       },
       {}},
      {"restore_drag_out_window",
       {{"window", K::Window}},
       [drag_out](const CommandArgs& a) -> shell::Result<shell::Json> {
         // A reference is enough here: the pointer captured by this entry keeps the state alive
         // during the call.
         return restore_drag_out_window(*a.window, *drag_out);
       },
       {}},
      {"stop_drag_out_monitor",
       {},
       [drag_out](const CommandArgs&) -> shell::Result<shell::Json> {
         // Needs neither application nor window, because the shared state alone tells which
         // drag-out to stop.
         return stop_drag_out_monitor(*drag_out);
       },
       {}},
      {"update_global_shortcut",
       {{"app", K::App}, {"shortcut", K::Text}},
       {},
       [](const CommandArgs& a, const shell::Responder& reply) {
         // With the third slot empty, dispatch sends no reply of its own after decoding, so
         // update_global_shortcut has to answer on every path.
         update_global_shortcut(*a.app, a.text("shortcut"), reply);
       }},
      {"set_always_on_top",
       {{"window", K::Window}, {"alwaysOnTop", K::Bool}},
       [](const CommandArgs& a) { return set_always_on_top(*a.window, a.boolean("alwaysOnTop")); },
       {}},
      {"set_window_size",
       {{"app", K::App}, {"window", K::Window}, {"width", K::Number}, {"height", K::Number}},
       [](const CommandArgs& a) {
         // Decoding only makes sure that both are numbers. A width of 1 gets this far and is
         // judged by the size check inside set_window_size.
         return set_window_size(a.app->config(), *a.window, a.number("width"), a.number("height"));
       },
       {}},
      {"get_active_process_name",
       {{"app", K::App}},
       [](const CommandArgs& a) -> shell::Result<shell::Json> {
         return active_process_name(*a.app);
       },
       {}},
      {"trim_working_set",
       {{"app", K::App}},
       [](const CommandArgs& a) -> shell::Result<shell::Json> { return trim_working_set(*a.app); },
       {}},
      {"inspect_clipboard",
       {{"app", K::App}},
       {},
       [](const CommandArgs& a, const shell::Responder& reply) {
         // The callback holds its own copy of the responder, so it can still answer if the
         // clipboard delivers after this body has returned.
         inspect_clipboard(a.app->platform().clipboard_reader(),
                           [reply](shell::Result<shell::Json> info) {
                             if (info) {
                               reply.resolve(std::move(*info));
                             } else {
                               reply.reject(info.error());
                             }
                           });
       }},
      {"save_clipboard_image",
       {{"app", K::App}},
       {},
       [](const CommandArgs& a, const shell::Responder& reply) {
         // Bound to the application itself and not to `a`, because the decoded arguments live in
         // dispatch's frame and are gone once it returns, while the callbacks below may still run.
         // The application has to outlive the paste.
         shell::App& app = *a.app;
         // The clock is handed over as a function and not as a reading, so the callee takes the
         // time when it needs it.
         save_clipboard_image(
             app.platform().clipboard_reader(), pasted_images_folder(app.paths().roaming_data),
             unix_millis_now,
             [&app](const shell::ClipboardProgress& p) {
               // Progress goes out as events beside the call; the call's one reply is left to the
               // last callback.
               app.emit(kPasteProgressEvent, paste_progress_json(p));
             },
             [reply](shell::Result<shell::Json> r) {
               if (r) {
                 reply.resolve(std::move(*r));
               } else {
                 reply.reject(r.error());
               }
             });
       }},
      {"trash_file",
       {{"app", K::App}, {"path", K::Text}},
       [](const CommandArgs& a) {
         // Dividing by 1000 turns the millisecond clock into the seconds that a deletion time is
         // given in: 12000 becomes 12.
         return trash_pasted_image(pasted_images_folder(a.app->paths().roaming_data),
                                   a.text("path"), a.app->platform().trash_folder(),
                                   unix_millis_now() / 1000);
       },
       {}},
      {"delete_file_permanently",
       {{"app", K::App}, {"path", K::Text}},
       [](const CommandArgs& a) {
         // Saving, trashing, deleting and opening all derive the folder from roaming_data through
         // pasted_images_folder. They must keep agreeing on it, or a saved image would be looked
         // for in the wrong place.
         return delete_pasted_image(pasted_images_folder(a.app->paths().roaming_data),
                                    a.text("path"));
       },
       {}},
      {"open_pasted_images_dir",
       {{"app", K::App}},
       [](const CommandArgs& a) -> shell::Result<shell::Json> {
         return open_pasted_images_dir(pasted_images_folder(a.app->paths().roaming_data),
                                       a.app->platform().opener());
       },
       {}},
      {"get_running_applications",
       {{"app", K::App}},
       [](const CommandArgs& a) -> shell::Result<shell::Json> {
         // The windows and the process details are read anew on each call; nothing is cached here.
         return running_applications_json(
             running_applications(a.app->platform().top_level_windows(), ProcFs()));
       },
       {}},
      {"read_text_file",
       {{"path", K::Text}},
       [](const CommandArgs& a) { return read_text_file(a.text("path")); },
       {}},
      {"save_text_file",
       {{"path", K::Text}, {"contents", K::Text}},
       [](const CommandArgs& a) { return save_text_file(a.text("path"), a.text("contents")); },
       {}},
      {"open_app_data_dir",
       {{"app", K::App}},
       [](const CommandArgs& a) {
         // Differs from open_app_cache_dir only in its pair of folder and constant: roaming_data
         // goes with kNoDataFolder here, local_data with kNoLocalDataFolder there. Change both
         // halves of a pair together.
         return open_app_folder(a.app->paths().roaming_data, kNoDataFolder,
                                a.app->platform().opener());
       },
       {}},
      {"open_app_cache_dir",
       {{"app", K::App}},
       [](const CommandArgs& a) {
         return open_app_folder(a.app->paths().local_data, kNoLocalDataFolder,
                                a.app->platform().opener());
       },
       {}},
      {"get_update_document_url",
       {},
       [](const CommandArgs&) -> shell::Result<shell::Json> {
         // The variable is looked up on each call, and getenv gives null when it is unset, which
         // update_document_url accepts. An empty address is still a successful reply, so the page
         // has to test for it.
         return shell::Json(update_document_url(kUpdateDocumentUrl, kUpdateUrlFromEnvironment,
                                                std::getenv("LMX_UPDATE_URL")));
       },
       {}},
      {"pick_screen_color",
       {{"app", K::App}},
       {},
       [](const CommandArgs& a, const shell::Responder& reply) {
         pick_screen_color(*a.app, reply);
       }},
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
  // A function-local static is initialised once, even when threads race for the first call. Later
  // calls get the same table, which is what lets the drag-out state last from one command to the
  // next.
  static const std::vector<CommandSpec> catalogue = make_catalogue();
  return catalogue;
}

}  // namespace lmx
