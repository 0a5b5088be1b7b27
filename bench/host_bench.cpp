// Speed of the host's hot paths: serving the page from the embedded table
// (Brotli decompression per request) and routing a page call through the
// bridge and the command table.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "fake_platform.hpp"
#include "lib/context.hpp"
#include "lib/dispatcher.hpp"
#include "lib/embedded.hpp"
#include "shell/app.hpp"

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

}  // namespace

BENCHMARK_MAIN();
