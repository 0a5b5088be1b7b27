#pragma once

// A built application over the fake desktop, with the program's real
// configuration and a temporary data folder.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fake_platform.hpp"
#include "lib/context.hpp"
#include "lib/dispatcher.hpp"
#include "lib/embedded.hpp"
#include "shell/app.hpp"

namespace fake {

// The envelopes the bridge answers a page call with.
inline shell::Json ok(shell::Json value = nullptr) {
  return shell::Json{{"ok", true}, {"value", std::move(value)}};
}
inline shell::Json fail(const std::string& error) {
  return shell::Json{{"ok", false}, {"error", error}};
}

// An application with the program's command handler and no components.
inline shell::Builder program_builder() {
  shell::Builder b;
  b.invoke_handler(lmx::invoke_handler);
  return b;
}

struct Reply {
  bool done = false;
  shell::Json envelope;
};

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "lmx-test-XXXXXX").string();
    path_ = ::mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Sets an environment variable while it lives; the old value (or its
// absence) comes back when it ends.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::string& value) : name_(std::move(name)) {
    if (const char* v = std::getenv(name_.c_str())) old_ = v;
    ::setenv(name_.c_str(), value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Builds the application with `builder`'s components and runs its start
// (windows created, setup hook run) on the fake platform.
struct AppFixture {
  TempDir dir;
  Platform* platform = nullptr;
  std::unique_ptr<shell::App> app;

  // `before_run` runs once the application is built, before its windows
  // exist and the setup hook runs (to write the store file, listen to
  // events, set up the fake desktop).
  explicit AppFixture(shell::Builder builder = {}, std::vector<std::string> args = {"lmx"},
                      const std::function<void(AppFixture&)>& before_run = {}) {
    auto ctx = lmx::build_context(shell::AssetTable(lmx::embedded_page()));
    auto p = std::make_unique<Platform>();
    platform = p.get();
    platform->trash = dir.path() / "Trash";
    shell::Paths paths{dir.path() / "roaming", dir.path() / "local"};
    auto built = builder.build(std::move(ctx.value()), std::move(p), std::move(args), paths);
    app = std::move(built.value());
    if (before_run) before_run(*this);
    app->run();
  }

  // Writes the store file "store.json" (read by the store on first use).
  void write_store(const shell::Json& doc) const {
    std::filesystem::create_directories(dir.path() / "roaming");
    std::ofstream(dir.path() / "roaming" / "store.json") << doc.dump();
  }
  // Makes the pages of both windows listen to `events`.
  void listen(const std::vector<std::string>& events) const {
    for (const std::string label : {"main", "eyedropper"}) {
      for (const auto& e : events) app->listen(label, e);
    }
  }

  Window* window(const std::string& label) const {
    return static_cast<Window*>(app->get_window(label));
  }

  // Sends one page call from window `label` and returns the reply.
  Reply call(const std::string& label, const std::string& cmd,
             shell::Json args = shell::Json::object(), bool local = true) {
    auto reply = send(label, cmd, std::move(args), local);
    platform->drain();
    return *reply;
  }

  // Sends one page call and waits for its reply, running what worker
  // threads post meanwhile (a store's save is answered once its file is on
  // disk).
  Reply call_answered(const std::string& label, const std::string& cmd,
                      shell::Json args = shell::Json::object()) {
    auto reply = send(label, cmd, std::move(args), true);
    run_until([&] { return reply->done; });
    return *reply;
  }

  // Dispatches one page call from window `label`; its reply is filled in
  // when the call is answered.
  std::shared_ptr<Reply> send(const std::string& label, const std::string& cmd, shell::Json args,
                              bool local) {
    auto reply = std::make_shared<Reply>();
    shell::BridgeMessage m;
    m.cmd = cmd;
    m.args = std::move(args);
    m.local_origin = local;
    m.reply = [reply](shell::Json e) {
      reply->done = true;
      reply->envelope = std::move(e);
    };
    app->dispatch(app->get_window(label), label, std::move(m));
    return reply;
  }
  // Runs posted tasks until `done` holds (at most 30 s).
  template <class Done>
  void run_until(Done done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (true) {
      platform->drain();
      if (done() || std::chrono::steady_clock::now() > until) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
};

}  // namespace fake
