// A web process extension: on the host's "release-memory" message the web
// process gives back what it can spare at once, as it does on its own when
// the system runs short of memory: its caches, the compiled script (compiled
// again on next use), the script objects nothing reaches any more and the
// allocators' free pages. The page keeps its state and keeps working.
//
// The web engine offers no public call for this, so its own low-memory
// release is looked up by name when the extension loads; an engine without
// it leaves only the C library's free pages to give back, and the answer
// says so.
//
// Loaded, it also has the script engine collect garbage without helper
// threads, which a hidden page would otherwise wake at every collection.
#include <dlfcn.h>
#include <malloc.h>
#include <webkit2/webkit-web-extension.h>

#include <chrono>

namespace {

constexpr const char* kReleaseMessage = "release-memory";

// The web engine's memory-pressure handler (a process-wide object) and its
// release with both arguments true: critical, synchronous.
using HandlerFn = void* (*)();
using ReleaseFn = void (*)(void* handler, bool critical, bool synchronous);

struct EngineRelease {
  HandlerFn handler = nullptr;
  ReleaseFn release = nullptr;
};

EngineRelease find_engine_release() {
  EngineRelease r;
  r.handler = reinterpret_cast<HandlerFn>(  // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
      dlsym(RTLD_DEFAULT, "_ZN3WTF21MemoryPressureHandler9singletonEv"));
  r.release = reinterpret_cast<ReleaseFn>(  // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
      dlsym(RTLD_DEFAULT,
            "_ZN3WTF21MemoryPressureHandler13releaseMemoryENS_8CriticalENS_11SynchronousE"));
  if (r.handler == nullptr || r.release == nullptr) r = {};
  return r;
}

// Looked up once, when the web process loads the extension; read-only after.
const EngineRelease& engine_release() {
  static const EngineRelease r = find_engine_release();
  return r;
}

// Gives memory back; answers how long it took and whether the engine's own
// release ran.
GVariant* release_memory() {
  const auto start = std::chrono::steady_clock::now();
  const EngineRelease& engine = engine_release();
  const bool engine_ran = engine.release != nullptr;
  if (engine_ran) engine.release(engine.handler(), true, true);
  ::malloc_trim(0);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - start)
                      .count();
  return g_variant_new("(bu)", static_cast<gboolean>(engine_ran), static_cast<guint32>(ms));
}

gboolean on_user_message(WebKitWebPage* /*page*/, WebKitUserMessage* message, gpointer /*data*/) {
  if (g_strcmp0(webkit_user_message_get_name(message), kReleaseMessage) != 0) return FALSE;
  webkit_user_message_send_reply(message,
                                 webkit_user_message_new(kReleaseMessage, release_memory()));
  return TRUE;
}

void on_page_created(WebKitWebExtension* /*extension*/, WebKitWebPage* page, gpointer /*data*/) {
  g_signal_connect(page, "user-message-received", G_CALLBACK(on_user_message), nullptr);
}

// The script engine marks live objects with helper threads beside its
// collector, started anew for each collection: about a dozen wake-ups each,
// also in a hidden page (the engine's own collections after a hide, the
// release). The page's heap is small enough for the collector alone. Only
// taken before the engine's first use, which comes after this extension
// loads; refused, the engine keeps its own number.
void mark_with_the_collector_alone() { (void)jsc_options_set_uint("numberOfGCMarkers", 1); }

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
  mark_with_the_collector_alone();
  (void)engine_release();
  g_signal_connect(extension, "page-created", G_CALLBACK(on_page_created), nullptr);
}
