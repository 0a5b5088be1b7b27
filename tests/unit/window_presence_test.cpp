/*
 * Runs the program's start-up on a fake platform and checks what the main window, the tray icon
 * and the stored settings do from then on. A Presence makes one whole start in its constructor and
 * keeps the output for comparison. Tests then drive the tray callbacks or on_second_instance and
 * read the outcome from the window's timeline, which holds calls and events in order. Delayed
 * work, such as the hide and the tray retries, waits in the platform's queue until a test calls
 * run_delayed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app_fixture.hpp"
#include "lib/setup.hpp"
#include "lib/show_window.hpp"
#include "lib/tray.hpp"
#include "lib/window_reset.hpp"
#include "shell/components/global_shortcut.hpp"
#include "shell/components/store.hpp"
#include "shell/log.hpp"

namespace {

namespace fs = std::filesystem;
using shell::Json;

// The application as start-up assembles it (the parts these tests need),
// with the memory-line thread replaced by a record of its handle.
struct Presence {
  // Has to stay above config_env, whose initializer reads its path: members are initialised in the
  // order of their declaration. Both stand before the fixture, so the variable is set when
  // start-up looks for the autostart folder.
  fake::TempDir config_home;
  fake::ScopedEnv config_env{"XDG_CONFIG_HOME", config_home.path()};
  std::shared_ptr<lmx::TrayHandle> memory_line;
  std::unique_ptr<fake::AppFixture> f;
  fake::Window* main = nullptr;
  std::string out;
  std::string err;

  // Without a store no file is written, which is the state of a first start. The before hook runs
  // inside the fixture's callback, after the store is written and before setup, so it can still
  // change files or make the platform fail.
  explicit Presence(std::optional<Json> store, std::vector<std::string> args = {"lmx"},
                    const std::function<void(fake::AppFixture&)>& before = {}) {
    shell::set_log_prefix("[LMX] ");
    lmx::TrayDeps deps;
    // The callback stores into this object while its constructor is still running, so the captured
    // pointer ties the Presence to its address.
    deps.start_memory_line = [this](std::shared_ptr<lmx::TrayHandle> h) {
      memory_line = std::move(h);
    };
    shell::Builder b;
    b.plugin(std::make_unique<shell::StoreComponent>());
    b.plugin(std::make_unique<shell::AutostartComponent>(std::vector<std::string>{"--minimized"}));
    b.setup([deps](shell::App& app) { return lmx::setup_app_with(app, deps); });
    // Capturing starts before the fixture is built and ends right after it, so out and err hold
    // the start-up output and nothing a test causes later.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    f = std::make_unique<fake::AppFixture>(
        std::move(b), std::move(args), [&store, &before](fake::AppFixture& fx) {
          if (store) fx.write_store(*store);
          fx.listen({"window-visible", "window-hidden", "already-running", "window-reset"});
          if (before) before(fx);
        });
    out = testing::internal::GetCapturedStdout();
    err = testing::internal::GetCapturedStderr();
    main = f->window("main");
  }

  // The autostart entry below this object's private config folder, so the real one of the user
  // running the tests is not touched.
  [[nodiscard]] fs::path entry() const {
    return config_home.path() / "autostart" / "app.lumarix.lmx.desktop";
  }
  // Parses the file on disk, not the component's copy in memory, so a write still in progress has
  // to finish first. A store without "settings" gives a null value.
  [[nodiscard]] Json stored_settings() const {
    std::ifstream in(f->dir.path() / "roaming" / "store.json");
    return Json::parse(in).value("settings", Json());
  }
};

// These lines are compared with the whole captured output, so the prefix set in Presence and the
// final newline belong to them.
const std::string kShownLine = "[LMX] Main window shown on startup\n";
const std::string kHiddenLine = "[LMX] Started in background/hidden mode\n";
const std::string kSyncedLine = "[LMX] Autostart registry path synced to current exe\n";

TEST(Setup, SettingsAndArgumentsDecideShownHiddenAndStartAtLogin) {
  struct Row {
    const char* name;
    std::optional<Json> store;
    std::vector<std::string> args;
    bool shown;
    bool entry;
    std::string out;
  };
  // The arguments win over the settings: showWindowOnStartup true together with "--hidden" starts
  // hidden. A setting of the wrong type counts as absent, so the text "false" leaves the window
  // shown. Arguments match as a whole and by exact case, which is why "--minimized=1" and "-M"
  // have no effect.
  const std::vector<Row> rows = {
      {"no store yet", std::nullopt, {"lmx"}, true, false, kShownLine},
      {"empty settings", Json{{"settings", Json::object()}}, {"lmx"}, true, false, kShownLine},
      {"settings not an object", Json{{"settings", {false}}}, {"lmx"}, true, false, kShownLine},
      {"showWindowOnStartup as text",
       Json{{"settings", {{"showWindowOnStartup", "false"}}}},
       {"lmx"},
       true,
       false,
       kShownLine},
      {"showWindowOnStartup false",
       Json{{"settings", {{"showWindowOnStartup", false}}}},
       {"lmx"},
       false,
       false,
       kHiddenLine},
      {"--hidden overrides true",
       Json{{"settings", {{"showWindowOnStartup", true}}}},
       {"lmx", "--hidden"},
       false,
       false,
       kHiddenLine},
      {"-m", std::nullopt, {"lmx", "x", "-m"}, false, false, kHiddenLine},
      {"--minimized", std::nullopt, {"lmx", "--minimized"}, false, false, kHiddenLine},
      {"the program's own path counts", std::nullopt, {"--minimized"}, false, false, kHiddenLine},
      {"letter case differs", std::nullopt, {"lmx", "--Hidden", "-M"}, true, false, kShownLine},
      {"slash instead of dashes",
       std::nullopt,
       {"lmx", "/hidden", "--minimized=1"},
       true,
       false,
       kShownLine},
      {"autostart renews the entry",
       Json{{"settings", {{"autostart", true}}}},
       {"lmx"},
       true,
       true,
       kSyncedLine + kShownLine},
      {"autostart renewed while hidden",
       Json{{"settings", {{"autostart", true}}}},
       {"lmx", "-m"},
       false,
       true,
       kSyncedLine + kHiddenLine},
      {"autostart as text",
       Json{{"settings", {{"autostart", "true"}}}},
       {"lmx"},
       true,
       false,
       kShownLine},
  };
  for (const auto& row : rows) {
    // A new Presence for each row brings its own config folder, so an entry written by one row
    // cannot satisfy the next.
    Presence p(row.store, row.args);
    EXPECT_EQ(p.out, row.out) << row.name;
    EXPECT_EQ(p.err, "") << row.name;
    EXPECT_EQ(p.main->visible, row.shown) << row.name;
    EXPECT_FALSE(p.main->decorated) << row.name;
    EXPECT_EQ(fs::exists(p.entry()), row.entry) << row.name;
    // Looks at the first event, so a shown start must announce itself before it emits anything
    // else.
    const bool announced =
        !p.main->events.empty() && p.main->events.front().first == "window-visible";
    EXPECT_EQ(announced, row.shown) << row.name;
    // The tray is built either way.
    EXPECT_TRUE(p.f->platform->tray_options.has_value()) << row.name;
  }
}

TEST(Setup, StartAtLoginIsNeverRemovedAndAFailedRenewalIsLogged) {
  // Reads the folder from the environment because the hook runs while p is still being
  // constructed; by then config_env has set the variable.
  auto entry_of = [] {
    return fs::path(std::getenv("XDG_CONFIG_HOME")) / "autostart" / "app.lumarix.lmx.desktop";
  };
  {
    // An entry that exists stays as it is when autostart is off.
    Presence p(Json{{"settings", {{"autostart", false}}}}, {"lmx"}, [&](fake::AppFixture&) {
      fs::create_directories(entry_of().parent_path());
      std::ofstream(entry_of()) << "old entry";
    });
    std::ifstream in(p.entry());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old entry");
    EXPECT_EQ(p.out, kShownLine);
  }
  {
    // An entry the desktop's session settings switched off stays as the
    // desktop wrote it when autostart is on.
    const std::string off =
        "[Desktop Entry]\nType=Application\nName=Lumarix\nExec=/old/lmx\nHidden=true\n";
    Presence p(Json{{"settings", {{"autostart", true}}}}, {"lmx"}, [&](fake::AppFixture&) {
      fs::create_directories(entry_of().parent_path());
      std::ofstream(entry_of()) << off;
    });
    std::ifstream in(p.entry());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), off);
    EXPECT_EQ(p.out,
              "[LMX] Autostart entry switched off in the desktop's settings: left as it is\n" +
                  kShownLine);
    EXPECT_EQ(p.err, "");
  }
  // A file where the autostart folder should be makes the renewal fail;
  // the start goes on.
  Presence p(Json{{"settings", {{"autostart", true}}}}, {"lmx"},
             [&](fake::AppFixture&) { std::ofstream(entry_of().parent_path()) << "in the way"; });
  // The line about the synced entry must be missing here, since the renewal did not happen.
  EXPECT_EQ(p.out, kShownLine);
  EXPECT_TRUE(p.err.starts_with("[LMX] Failed to sync autostart registry path: ")) << p.err;
  // One newline means the failure was reported once and on a single line.
  EXPECT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 1);
  EXPECT_TRUE(p.main->visible);
}

TEST(Tray, IsBuiltWithItsMenuIconAndTooltip) {
  Presence p(std::nullopt);
  ASSERT_TRUE(p.f->platform->tray_options.has_value());
  const auto& o = *p.f->platform->tray_options;
  ASSERT_EQ(o.menu.size(), 4u);
  EXPECT_EQ(o.menu[0].id, "memory_info");
  EXPECT_EQ(o.menu[0].text, "Memory: Calculating...");
  EXPECT_FALSE(o.menu[0].enabled);
  EXPECT_EQ(o.menu[1].id, "toggle");
  EXPECT_EQ(o.menu[1].text, "Show / Hide");
  EXPECT_EQ(o.menu[2].id, "reset_window");
  EXPECT_EQ(o.menu[2].text, "WindowReset");
  EXPECT_EQ(o.menu[3].id, "quit");
  EXPECT_EQ(o.menu[3].text, "Quit");
  EXPECT_TRUE(o.menu[1].enabled && o.menu[2].enabled && o.menu[3].enabled);
  EXPECT_EQ(o.tooltip, "Lumarix (LMX)");
  EXPECT_FALSE(o.menu_on_left_click);
  EXPECT_EQ(o.icon_width, 32u);
  EXPECT_EQ(o.icon_height, 32u);
  // 32 x 32 pixels with 4 bytes each for red, green, blue and alpha make 4096 bytes.
  EXPECT_EQ(o.icon_rgba.size(), 4096u);

  // The memory line reaches the menu item through the shared handle.
  ASSERT_TRUE(p.memory_line);
  p.memory_line->set_memory_text("RAM: ~80 MB / Commit: ~41 MB");
  EXPECT_EQ(p.f->platform->tray->texts["memory_info"], "RAM: ~80 MB / Commit: ~41 MB");
  // A round that measures the same figures leaves the menu alone.
  const int sets = p.f->platform->tray->text_sets;
  p.memory_line->set_memory_text("RAM: ~80 MB / Commit: ~41 MB");
  EXPECT_EQ(p.f->platform->tray->text_sets, sets);
  p.memory_line->set_memory_text("RAM: ~81 MB / Commit: ~41 MB");
  EXPECT_EQ(p.f->platform->tray->texts["memory_info"], "RAM: ~81 MB / Commit: ~41 MB");
}

TEST(Tray, AnIconThatCannotBeCreatedIsLoggedAndTriedAgain) {
  Presence p(std::nullopt, {"lmx"},
             [](fake::AppFixture& fx) { fx.platform->fail_tray = "no area"; });
  EXPECT_EQ(p.err, "[LMX] Failed to create tray icon: no area\n");
  EXPECT_TRUE(p.main->visible);
  ASSERT_TRUE(p.memory_line);  // the memory line runs without the icon
  EXPECT_FALSE(p.memory_line->has_icon());
  // There is no menu item to change yet, so the handle has to remember this text for the icon that
  // comes later.
  p.memory_line->set_memory_text("RAM: ~1 MB / Commit: ~1 MB");

  // Still failing on the first retry, then the area appears.
  ASSERT_EQ(p.f->platform->delayed.size(), 1u);
  // Runs the retry queued during start-up. As it fails too, it queues one more, which the next
  // size check finds.
  p.f->platform->run_delayed();
  EXPECT_FALSE(p.memory_line->has_icon());
  p.f->platform->fail_tray.clear();
  ASSERT_EQ(p.f->platform->delayed.size(), 1u);
  p.f->platform->run_delayed();
  EXPECT_TRUE(p.memory_line->has_icon());
  // The icon starts with the latest memory line.
  EXPECT_EQ(p.f->platform->tray->texts["memory_info"], "RAM: ~1 MB / Commit: ~1 MB");
  EXPECT_TRUE(p.f->platform->delayed.empty());
}

TEST(Tray, RetriesStopAfterAFewAttempts) {
  Presence p(std::nullopt, {"lmx"}, [](fake::AppFixture& fx) { fx.platform->fail_tray = "none"; });
  int rounds = 0;
  // The bound of 100 only ends the loop if the retries never stop, so that the test fails instead
  // of hanging.
  while (!p.f->platform->delayed.empty() && rounds < 100) {
    p.f->platform->run_delayed();
    ++rounds;
  }
  // Three retry rounds come after the attempt made at start-up.
  EXPECT_EQ(rounds, 3);
  EXPECT_EQ(p.err, "[LMX] Failed to create tray icon: none\n");  // logged once
}

TEST(Tray, IconClicksAndMenuItemsToggleResetAndQuit) {
  Presence p(std::nullopt);
  auto& cb = p.f->platform->tray_callbacks;
  using B = shell::MouseButton;
  using S = shell::MouseButtonState;
  ASSERT_TRUE(p.main->visible);

  // Presses, other buttons and unknown items do nothing.
  p.main->timeline.clear();
  cb.on_icon_click(B::Left, S::Down);
  cb.on_icon_click(B::Right, S::Up);
  cb.on_icon_click(B::Middle, S::Up);
  cb.on_menu_item("memory_info");
  // Item ids are compared by exact case: "Toggle" is not "toggle".
  cb.on_menu_item("Toggle");
  EXPECT_TRUE(p.main->timeline.empty());
  EXPECT_TRUE(p.f->platform->delayed.empty());

  // A left click on a shown window: "window-hidden" now, the hide 100 ms
  // later, no "window-visible".
  cb.on_icon_click(B::Left, S::Up);
  EXPECT_EQ(p.main->timeline, (std::vector<std::string>{"event window-hidden null"}));
  ASSERT_EQ(p.f->platform->delayed.size(), 1u);
  // The first member of a queued entry is its delay in milliseconds.
  EXPECT_EQ(p.f->platform->delayed[0].first, 100u);
  p.f->platform->run_delayed();
  EXPECT_EQ(p.main->timeline, (std::vector<std::string>{"event window-hidden null", "hide"}));

  // The menu's toggle on a hidden window shows and places it.
  p.main->timeline.clear();
  cb.on_menu_item("toggle");
  // The window level is set before the window appears, and the page hears of it before the focus
  // moves. There is no "unminimize" because the window was only hidden.
  EXPECT_EQ(p.main->timeline, (std::vector<std::string>{"set_always_on_top 0", "show",
                                                        "event window-visible null", "set_focus"}));

  // Visible but minimized: restored and shown.
  p.main->minimized = true;
  p.main->timeline.clear();
  cb.on_icon_click(B::Left, S::Up);
  EXPECT_EQ(p.main->timeline.front(), "unminimize");
  EXPECT_EQ(p.main->timeline.back(), "set_focus");

  EXPECT_FALSE(p.f->platform->quit_called);
  cb.on_menu_item("quit");
  EXPECT_TRUE(p.f->platform->quit_called);
  EXPECT_EQ(p.f->platform->exit_code, 0);
}

TEST(Tray, APendingHideIsDroppedWhenTheWindowIsShownMeanwhile) {
  Presence p(std::nullopt);
  p.f->platform->tray_callbacks.on_menu_item("toggle");  // hide pending
  // The second launch shows the window in spite of its "--minimized", and that show must cancel
  // the hide queued by the toggle.
  lmx::on_second_instance(*p.f->app, {"lmx", "--minimized"}, "/");
  p.f->platform->run_delayed();
  EXPECT_TRUE(p.main->visible);

  // Without a show in between the hide happens.
  p.f->platform->tray_callbacks.on_menu_item("toggle");
  p.f->platform->run_delayed();
  EXPECT_FALSE(p.main->visible);
}

TEST(Tray, AHideDueAfterTheWindowWasClosedDoesNothing) {
  Presence p(std::nullopt);
  p.f->platform->tray_callbacks.on_menu_item("toggle");
  // Reports the window as destroyed while the hide is still queued, so the delayed step must look
  // again whether the window is there.
  p.f->app->on_window_event(*p.main, shell::WindowEvent::Destroyed);
  p.main->timeline.clear();
  p.f->platform->run_delayed();
  EXPECT_TRUE(p.main->timeline.empty());
  // Nothing finds the window any more; "Quit" still ends the program.
  p.f->platform->tray_callbacks.on_menu_item("toggle");
  lmx::on_second_instance(*p.f->app, {}, "");
  p.f->platform->tray_callbacks.on_menu_item("reset_window");
  EXPECT_TRUE(p.main->timeline.empty());
  p.f->platform->tray_callbacks.on_menu_item("quit");
  EXPECT_TRUE(p.f->platform->quit_called);
}

TEST(SecondLaunch, ShowsTheWindowThenSaysAlreadyRunning) {
  Presence p(std::nullopt, {"lmx", "-m"});
  ASSERT_FALSE(p.main->visible);
  p.main->minimized = true;
  p.main->timeline.clear();
  // The "--hidden" of the second launch has no effect: starting the program again is a request to
  // see its window. The "already-running" event comes last, when the window is already up and
  // focused.
  lmx::on_second_instance(*p.f->app, {"lmx", "--hidden"}, "/tmp");
  EXPECT_EQ(p.main->timeline, (std::vector<std::string>{"unminimize", "set_always_on_top 0", "show",
                                                        "event window-visible null", "set_focus",
                                                        "event already-running null"}));
}

// The five keys a reset rewrites hold values other than the defaults, so each change shows. The
// fixed sizes, alwaysOnTop and language are there to prove that a reset keeps them.
Json placement_settings_doc() {
  return Json{{"displayPosition", "top-right"}, {"displayOffsetX", 12},  {"displayOffsetY", -3},
              {"displayTarget", "previous"},    {"windowSize", "fixed"}, {"fixedWindowWidth", 700},
              {"fixedWindowHeight", 800},       {"alwaysOnTop", true},   {"language", "de"}};
}

TEST(WindowReset, OkCentresTheWindowAndWritesTheFivePlacementKeys) {
  Presence p(Json{{"settings", placement_settings_doc()}, {"profile_data", {{"a", 1}}}},
             {"lmx", "-m"});
  p.main->minimized = true;
  p.main->timeline.clear();
  p.f->platform->tray_callbacks.on_menu_item("reset_window");

  ASSERT_EQ(p.f->platform->dialog_fake.messages.size(), 1u);
  const auto& q = p.f->platform->dialog_fake.messages[0];
  EXPECT_EQ(q.title, "Lumarix - Reset Window");
  EXPECT_EQ(q.message,
            "Do you want to reset the window position and size to default (Center, 540x960)?");
  EXPECT_EQ(q.buttons, shell::MessageDialogOptions::Buttons::YesNo);
  EXPECT_EQ(q.kind, shell::MessageDialogOptions::Kind::Question);

  // The size is set before centring, since the centred position depends on it. The minimized
  // window is restored only after both, so it appears in its final place.
  EXPECT_EQ(p.main->timeline,
            (std::vector<std::string>{"set_size 540.000000x960.000000", "center", "unminimize",
                                      "show", "set_focus", "event window-reset null"}));
  Json expected = placement_settings_doc();
  expected["displayPosition"] = "previous";
  expected["displayOffsetX"] = 0.0;
  expected["displayOffsetY"] = 0.0;
  expected["displayTarget"] = "mouse";
  expected["windowSize"] = "previous";
  // Written on the store's own thread.
  auto* stores = p.f->app->component<shell::StoreComponent>();
  // Reading the file before the writer is idle could still find the old settings.
  p.f->run_until([&] { return !stores->writing(); });
  const Json stored = p.stored_settings();
  // Json compares 0 and 0.0 as equal, so this check cannot tell an integer offset from a
  // floating-point one; the next ones do.
  EXPECT_EQ(stored, expected);
  // The offsets are written as floating-point numbers.
  EXPECT_TRUE(stored["displayOffsetX"].is_number_float());
  EXPECT_NE(stored.dump().find("\"displayOffsetX\":0.0"), std::string::npos);
}

TEST(WindowReset, CancelChangesNothing) {
  Presence p(Json{{"settings", placement_settings_doc()}});
  // The fake now answers the question with a refusal at once, without queueing it.
  p.f->platform->dialog_fake.answer_ok = false;
  p.main->timeline.clear();
  p.f->platform->tray_callbacks.on_menu_item("reset_window");
  EXPECT_TRUE(p.main->timeline.empty());
  EXPECT_EQ(p.stored_settings(), placement_settings_doc());
}

TEST(WindowReset, WithoutSettingsNothingIsWrittenButThePageIsTold) {
  Presence p(Json{{"profile_data", Json::object()}});
  p.main->timeline.clear();
  p.f->platform->tray_callbacks.on_menu_item("reset_window");
  EXPECT_EQ(p.main->timeline.back(), "event window-reset null");
  std::ifstream in(p.f->dir.path() / "roaming" / "store.json");
  // A reset must not create a "settings" object holding just the placement keys where there was
  // none.
  EXPECT_FALSE(Json::parse(in).contains("settings"));
}

TEST(WindowReset, APageChangeMadeWhileTheQuestionIsOpenIsKept) {
  Presence p(Json{{"settings", placement_settings_doc()}});
  auto& dialogs = p.f->platform->dialog_fake;
  // Holds the answers back, so the test decides what happens between question and reply.
  dialogs.defer_messages = true;
  p.f->platform->tray_callbacks.on_menu_item("reset_window");
  p.f->platform->tray_callbacks.on_menu_item("reset_window");  // two questions at once
  ASSERT_EQ(dialogs.pending_messages.size(), 2u);

  // The page saves a new language while the questions are open.
  auto store = p.f->app->component<shell::StoreComponent>()->open("store.json");
  Json changed = placement_settings_doc();
  changed["language"] = "fr";
  ASSERT_TRUE((*store)->set("settings", changed).ok());
  ASSERT_TRUE((*store)->save().ok());

  // The refusal of the first question must not cancel the second, which is answered on its own.
  dialogs.pending_messages[0](false);
  dialogs.pending_messages[1](true);
  auto* stores = p.f->app->component<shell::StoreComponent>();
  p.f->run_until([&] { return !stores->writing(); });
  const Json stored = p.stored_settings();
  // The reset has to read the settings when the answer arrives. A copy taken when the question
  // opened would still hold "de" and overwrite the "fr" saved in between.
  EXPECT_EQ(stored["language"], "fr");
  EXPECT_EQ(stored["displayPosition"], "previous");
}

}  // namespace
