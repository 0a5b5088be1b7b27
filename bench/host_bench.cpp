// Speed of the host's hot paths: serving the page from the embedded table
// (Brotli decompression per request), routing a page call through the
// bridge and the command table, and writing a large store.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "fake_platform.hpp"
#include "lib/context.hpp"
#include "lib/dispatcher.hpp"
#include "lib/embedded.hpp"
#include "shell/app.hpp"
#include "shell/components/store.hpp"
#include "shell/files.hpp"
#include "shell/json_text.hpp"

namespace {

void ServeLargestPageFile(benchmark::State& state) {
  const shell::AssetTable table(lmx::embedded_page());
  std::string largest;
  size_t size = 0;
  for (const auto& e : table.entries()) {
    if (e.brotli.size() > size) {
      size = e.brotli.size();
      largest = std::string(e.path);
    }
  }
  size_t bytes = 0;
  for (auto _ : state) {
    auto r = table.serve(largest);
    bytes += r->body.size();
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.SetLabel(largest);
}
BENCHMARK(ServeLargestPageFile);

void DispatchIsDirectory(benchmark::State& state) {
  auto ctx = lmx::build_context(shell::AssetTable(lmx::embedded_page()));
  shell::Builder builder;
  builder.invoke_handler(lmx::invoke_handler);
  auto app =
      std::move(builder
                    .build(std::move(ctx.value()), std::make_unique<fake::Platform>(), {"lmx"},
                           shell::Paths{"/tmp/lmx-bench/roaming", "/tmp/lmx-bench/local"})
                    .value());
  app->run();
  for (auto _ : state) {
    shell::BridgeMessage m;
    m.cmd = "is_directory";
    m.args = shell::Json{{"path", "/tmp"}};
    m.local_origin = true;
    m.reply = [](shell::Json e) { benchmark::DoNotOptimize(e); };
    app->dispatch(app->get_window("main"), "main", std::move(m));
  }
}
BENCHMARK(DispatchIsDirectory);

// The board's data with 10,000 widgets, as the page keeps it.
shell::Json board_of_10000_items() {
  shell::Json items = shell::Json::array();
  for (int i = 0; i < 10000; ++i) {
    const std::string n = std::to_string(i);
    items.push_back({{"id", "item_" + n},
                     {"tabId", "general"},
                     {"type", "url"},
                     {"title", "Site " + n},
                     {"targetPath", "https://example.org/page/" + n},
                     {"clickAction", "open"},
                     {"x", i % 6},
                     {"y", i / 6},
                     {"w", 1},
                     {"h", 1}});
  }
  return shell::Json{{"commonItems", std::move(items)}};
}

// A running application with the store component alone, its folders under
// `dir`, on the fake platform.
std::unique_ptr<shell::App> running_store_app(const std::filesystem::path& dir) {
  shell::Builder builder;
  builder.plugin(std::make_unique<shell::StoreComponent>());
  auto app = std::move(
      builder
          .build(std::move(lmx::build_context(shell::AssetTable(lmx::embedded_page())).value()),
                 std::make_unique<fake::Platform>(), {"lmx"},
                 shell::Paths{dir / "roaming", dir / "local"})
          .value());
  app->run();
  return app;
}

// The host's share of the page setting that board in its store: the call's
// text decoded, checked and routed to the store, which keeps the value's
// text (the page hands values over as JSON text, beside the call's own).
void SetStoreOf10000ItemsThroughTheBridge(benchmark::State& state) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("lmx-bench-set-" + std::to_string(::getpid()));
  auto app = running_store_app(dir);
  shell::Json rid;
  const auto call = [&](const std::string& text, const std::string* beside) {
    shell::BridgeMessage m;
    m.local_origin = true;
    m.reply = [&](shell::Json e) { rid = std::move(e); };
    const auto decoded = beside != nullptr ? shell::decode_bridge_message(text, *beside, m)
                                           : shell::decode_bridge_message(text, m);
    if (!decoded) return false;
    app->dispatch(app->get_window("main"), "main", std::move(m));
    return rid.value("ok", false);
  };
  if (!call(R"({"cmd":"plugin:store|load","args":{"path":"store.json"}})", nullptr)) {
    state.SkipWithError("the store did not load");
    return;
  }
  const std::string text = shell::json_text(
      shell::Json{{"cmd", "plugin:store|set"},
                  {"args", {{"rid", rid["value"]["rid"]}, {"key", "profile_data"}}},
                  {"attach", "json"}});
  const std::string value = shell::json_text(board_of_10000_items());
  for (auto _ : state) {
    if (!call(text, &value)) {
      state.SkipWithError("the store refused the value");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(value.size() * state.iterations()));
  app.reset();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(SetStoreOf10000ItemsThroughTheBridge)->Unit(benchmark::kMillisecond);

// The host's share of the page setting that board again with one widget
// renamed: only what changed is handed over, against the tag of the text
// set before, and the whole new text is checked.
void ChangeOneItemOfAStoreOf10000ThroughTheBridge(benchmark::State& state) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("lmx-bench-change-" + std::to_string(::getpid()));
  auto app = running_store_app(dir);
  shell::Json reply;
  const auto call = [&](const shell::Json& message) {
    shell::BridgeMessage m;
    m.local_origin = true;
    m.reply = [&](shell::Json e) { reply = std::move(e); };
    if (!shell::decode_bridge_message(shell::json_text(message), m)) return false;
    app->dispatch(app->get_window("main"), "main", std::move(m));
    return reply.value("ok", false);
  };
  if (!call({{"cmd", "plugin:store|load"}, {"args", {{"path", "store.json"}}}})) {
    state.SkipWithError("the store did not load");
    return;
  }
  const shell::Json rid = reply["value"]["rid"];
  const std::string text = shell::json_text(board_of_10000_items());
  const shell::Json whole = {
      {"cmd", "plugin:store|set"},
      {"args", {{"rid", rid}, {"key", "profile_data"}, {"json", text}, {"tag", "t0"}}}};
  // "Site 5000" becomes "Site 5001" and back: one character in the middle.
  const size_t at = text.find("\"Site 5000\"") + 9;
  int n = 0;
  if (!call(whole)) {
    state.SkipWithError("the store refused the value");
    return;
  }
  for (auto _ : state) {
    const shell::Json change = {
        {"cmd", "plugin:store|set"},
        {"args",
         {{"rid", rid},
          {"key", "profile_data"},
          {"change", {{"base", "t" + std::to_string(n)}, {"at", at}, {"remove", 1}}},
          {"text", n % 2 == 0 ? "1" : "0"},
          {"tag", "t" + std::to_string(n + 1)}}}};
    ++n;
    if (!call(change)) {
      state.SkipWithError(reply.dump().c_str());
      break;
    }
  }
  app.reset();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(ChangeOneItemOfAStoreOf10000ThroughTheBridge)->Unit(benchmark::kMillisecond);

// Saving the board's store with 10,000 widgets: the file's text and the
// atomic, synced write.
void SaveStoreOf10000Items(benchmark::State& state) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("lmx-bench-store-" + std::to_string(::getpid()));
  shell::JsonStore store(dir / "store.json");
  if (!store.set_text("profile_data", shell::json_text(board_of_10000_items()))) {
    state.SkipWithError("the store refused the value");
    return;
  }
  for (auto _ : state) {
    if (auto r = store.save(); !r) {
      state.SkipWithError(r.error().c_str());
      break;
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(SaveStoreOf10000Items)->Unit(benchmark::kMillisecond);

// The synced write alone, with the same bytes: the floor under a save that
// stays durable on this disk.
void WriteFileAtomicOf10000Items(benchmark::State& state) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("lmx-bench-write-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string bytes = shell::json_text(shell::Json{{"profile_data", board_of_10000_items()}});
  for (auto _ : state) {
    if (auto r = shell::write_file_atomic(dir / "store.json", bytes); !r) {
      state.SkipWithError(r.error().c_str());
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes.size() * state.iterations()));
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(WriteFileAtomicOf10000Items)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
