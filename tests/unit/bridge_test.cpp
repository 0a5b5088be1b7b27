#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "app_fixture.hpp"
#include "lib/dispatcher.hpp"
#include "shell/components/core_plugins.hpp"
#include "shell/components/store.hpp"
#include "shell/json_text.hpp"

namespace {

using shell::Json;

shell::Builder program_builder() {
  shell::Builder b;
  b.plugin(std::make_unique<shell::WindowStateComponent>());
  b.plugin(std::make_unique<shell::DialogComponent>());
  b.plugin(std::make_unique<shell::StoreComponent>());
  b.invoke_handler(lmx::invoke_handler);
  return b;
}

using fake::fail;

// The operations the page's grants name, as "component|op".
std::set<std::string> granted_operations() {
  std::ifstream in(std::string(LMX_SOURCE_DIR) + "/config/capabilities/default.json");
  const Json doc = Json::parse(in);
  std::set<std::string> out;
  for (const auto& [component, ops] : doc["allow"].items()) {
    for (const auto& op : ops) out.insert(component + "|" + op.get<std::string>());
  }
  for (const auto& s : doc["scoped"]) out.insert(s["operation"].get<std::string>());
  return out;
}

TEST(Grants, TheTableHoldsOneHundredThirtySevenOperations) {
  auto ctx = lmx::build_context(shell::AssetTable(lmx::embedded_page()));
  ASSERT_TRUE(ctx.ok()) << ctx.error();
  EXPECT_EQ(ctx->config.acl.operation_count(), 137u);
  EXPECT_EQ(granted_operations().size(), 137u);
}

// Every granted operation passes the check from both windows (it then
// reaches its component, which may or may not implement it); refused ones
// are rejected with the refusal text before any component sees them.
TEST(Grants, GrantedOperationsPassFromBothWindowsAndOthersAreRefused) {
  fake::AppFixture f(program_builder());
  for (const std::string label : {"main", "eyedropper"}) {
    for (const auto& key : granted_operations()) {
      const auto r = f.call(label, "plugin:" + key, Json::object());
      ASSERT_TRUE(r.done) << key;
      EXPECT_NE(r.envelope.value("error", ""), "Command plugin:" + key + " not allowed by ACL")
          << label << " " << key;
    }
    for (const std::string key :
         {"window|set_position", "window|center", "window|unminimize", "window|set_decorations",
          "window|set_ignore_cursor_events", "window|set_skip_taskbar", "window|create",
          "dialog|ask", "global-shortcut|register_all", "global-shortcut|unregister_all",
          "shell|spawn", "shell|kill", "shell|stdin_write", "app|app_hide", "app|app_show",
          "app|default_window_icon", "store|Get", "nosuch|op", "window"}) {
      EXPECT_EQ(f.call(label, "plugin:" + key).envelope,
                fail("Command plugin:" + key + " not allowed by ACL"))
          << label;
    }
  }
}

TEST(Grants, ARefusedWindowOperationNeverReachesTheWindow) {
  fake::AppFixture f(program_builder());
  f.window("main")->calls.clear();
  f.call("main", "plugin:window|set_position", {{"x", 5}, {"y", 5}});
  f.call("eyedropper", "plugin:window|center", {{"label", "main"}});
  EXPECT_TRUE(f.window("main")->calls.empty());
}

TEST(Grants, ProgramCommandsBypassTheGrantsButNotTheOrigin) {
  fake::AppFixture f(program_builder());
  EXPECT_EQ(f.call("eyedropper", "is_directory", {{"path", "/"}}).envelope["ok"], true);
  EXPECT_EQ(f.call("main", "no_such_command").envelope, fail("Command no_such_command not found"));
  // A page the program did not serve gets nothing.
  EXPECT_EQ(f.call("main", "is_directory", {{"path", "/"}}, false).envelope,
            fail("Command is_directory not allowed by ACL"));
  EXPECT_EQ(f.call("main", "plugin:store|load", {{"path", "store.json"}}, false).envelope,
            fail("Command plugin:store|load not allowed by ACL"));
}

TEST(Bridge, WindowOperationsActOnTheCallingWindow) {
  fake::AppFixture f(program_builder());
  EXPECT_EQ(f.call("main", "plugin:window|show").envelope["ok"], true);
  EXPECT_TRUE(f.window("main")->visible);
  EXPECT_FALSE(f.window("eyedropper")->visible);
  EXPECT_EQ(f.call("main", "plugin:window|is_visible").envelope["value"], true);
  EXPECT_EQ(f.call("main", "plugin:window|hide").envelope["ok"], true);
  EXPECT_FALSE(f.window("main")->visible);
  EXPECT_EQ(f.call("main", "plugin:window|inner_size").envelope["value"],
            (Json{{"width", 540}, {"height", 960}}));
}

TEST(Bridge, EventsReachOnlyTheWindowsThatListen) {
  fake::AppFixture f(program_builder());
  EXPECT_EQ(
      f.call("eyedropper", "plugin:event|listen", {{"event", "eyedropper-color"}}).envelope["ok"],
      true);
  f.app->emit("eyedropper-color", "#102030");
  f.app->emit("window-visible", nullptr);
  const auto& events = f.window("eyedropper")->events;
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], (std::pair<std::string, std::string>{"eyedropper-color", "\"#102030\""}));
  EXPECT_TRUE(f.window("main")->events.empty());
  f.call("eyedropper", "plugin:event|unlisten", {{"event", "eyedropper-color"}});
  f.app->emit("eyedropper-color", "#000000");
  EXPECT_EQ(f.window("eyedropper")->events.size(), 1u);
}

TEST(Bridge, ConfirmAnswersTheUsersChoice) {
  fake::AppFixture f(program_builder());
  for (bool answer : {true, false}) {
    f.platform->dialog_fake.answer_ok = answer;
    EXPECT_EQ(f.call("main", "plugin:dialog|confirm", {{"message", "Delete?"}}).envelope,
              (Json{{"ok", true}, {"value", answer}}));
  }
  ASSERT_EQ(f.platform->dialog_fake.messages.size(), 2u);
  EXPECT_EQ(f.platform->dialog_fake.messages[0].message, "Delete?");
  EXPECT_EQ(f.platform->dialog_fake.messages[0].buttons,
            shell::MessageDialogOptions::Buttons::OkCancel);
}

// The page sends every call as one JSON text. Whatever the text, the
// decoder answers with a message or an error, never more.
TEST(Bridge, MessagesAreDecodedByTypeBeforeAnythingSeesThem) {
  const auto nested = [](const std::string& open, const std::string& close, int levels) {
    std::string out;
    for (int i = 0; i < levels; ++i) out += open;
    out += "1";
    for (int i = 0; i < levels; ++i) out += close;
    return out;
  };
  const std::pair<std::string, std::string> refused[] = {
      {"", "invalid bridge message"},
      {"[1]", "invalid bridge message"},
      {"\"text\"", "invalid bridge message"},
      {"null", "invalid bridge message"},
      {R"({"cmd": 5})", "invalid bridge message"},
      {R"({"args": {}})", "invalid bridge message"},
      {R"({"cmd": "x", "args": {})", "invalid bridge message"},
      {R"({"cmd": "x"} {"cmd": "y"})", "invalid bridge message"},
      {"{\"cmd\": \"\xff\"}", "invalid bridge message"},
      {R"({"cmd": "x", "args": )" + nested("[", "]", 200) + "}",
       "invalid bridge message: nested too deeply"},
      {R"({"cmd": "x", "args": )" + nested("[", "]", 129) + "}",
       "invalid bridge message: nested too deeply"},
  };
  for (const auto& [text, error] : refused) {
    shell::BridgeMessage m;
    const auto r = shell::decode_bridge_message(text, m);
    ASSERT_FALSE(r.ok()) << text;
    EXPECT_EQ(r.error(), error) << text;
  }

  // Texts read by the fast parser and texts only the reference parser takes
  // (numbers beyond 64 bits, deep objects) give the same values.
  const std::pair<std::string, Json> decoded[] = {
      {R"({"cmd": "c", "args": [1]})", Json::array({1})},
      {R"({"cmd": "c"})", nullptr},
      {R"({"cmd": "c", "args": {"a": 1, "a": 2, "s": "\u00e9\ud83d\ude00", "n": -3}})",
       {{"a", 2}, {"s", "\u00e9\U0001F600"}, {"n", -3}}},
      {R"({"cmd": "c", "args": {"big": 18446744073709551616, "f": 0.5e1, "u": 18446744073709551615}})",
       {{"big", 18446744073709551616.0}, {"f", 5.0}, {"u", 18446744073709551615ULL}}},
      {"\xef\xbb\xbf{\"cmd\": \"c\", \"args\": true}", true},
      // Lone surrogates, as the page's strings may hold them, read as U+FFFD.
      {R"({"cmd": "c", "args": {"s\udc00": "\ud800b\\ud800\uDBFF\ud83d\ude00"}})",
       {{"s\uFFFD", "\uFFFDb\\ud800\uFFFD\U0001F600"}}},
  };
  for (const auto& [text, args] : decoded) {
    shell::BridgeMessage m;
    ASSERT_TRUE(shell::decode_bridge_message(text, m).ok()) << text;
    EXPECT_EQ(m.cmd, "c");
    EXPECT_EQ(m.args, args) << text;
    EXPECT_EQ(m.args.dump(), args.dump()) << text;  // same number kinds too
  }
  // Arguments exactly as deep as the shell accepts, in arrays or objects.
  for (const auto& [open, close] : {std::pair<std::string, std::string>{"[", "]"},
                                    std::pair<std::string, std::string>{"{\"k\":", "}"}}) {
    shell::BridgeMessage m;
    const std::string text = R"({"cmd": "c", "args": )" + nested(open, close, 128) + "}";
    ASSERT_TRUE(shell::decode_bridge_message(text, m).ok()) << open;
    EXPECT_FALSE(shell::nested_deeper_than(m.args, 128));
    EXPECT_TRUE(shell::nested_deeper_than(m.args, 127));
  }
}

// A long text argument may travel beside the call's text: the call names
// the argument it leaves out, and the text becomes that argument as it
// came. The call must name one it does not hold, and both texts count
// against the size a call may carry.
TEST(Bridge, ATextBesideTheCallBecomesTheArgumentItNames) {
  const std::string value = R"({"items":["a\"b",1]})";
  const std::pair<std::string, Json> decoded[] = {
      {R"({"cmd": "c", "args": {"rid": 1}, "attach": "json"})", {{"rid", 1}, {"json", value}}},
      {R"({"cmd": "c", "attach": "json"})", {{"json", value}}},
      {R"({"cmd": "c", "args": null, "attach": "text"})", {{"text", value}}},
  };
  for (const auto& [text, args] : decoded) {
    shell::BridgeMessage m;
    ASSERT_TRUE(shell::decode_bridge_message(text, value, m).ok()) << text;
    EXPECT_EQ(m.cmd, "c");
    EXPECT_EQ(m.args, args) << text;
  }
  const std::string refused[] = {
      R"({"cmd": "c", "args": {"rid": 1}})",
      R"({"cmd": "c", "args": {"rid": 1}, "attach": 5})",
      R"({"cmd": "c", "args": {"json": "inside"}, "attach": "json"})",
      R"({"cmd": "c", "args": [1], "attach": "json"})",
      R"({"args": {}, "attach": "json"})",
      R"({"cmd": "c", "attach": "json")",
  };
  for (const auto& text : refused) {
    shell::BridgeMessage m;
    const auto r = shell::decode_bridge_message(text, value, m);
    ASSERT_FALSE(r.ok()) << text;
    EXPECT_EQ(r.error(), "invalid bridge message") << text;
  }
  const std::string call = R"({"cmd": "c", "attach": "json"})";
  const std::string beside(shell::kMaxBridgeMessageBytes - call.size() + 1, ' ');
  shell::BridgeMessage m;
  const auto r = shell::decode_bridge_message(call, beside, m);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(),
            "invalid bridge message: " + std::to_string(shell::kMaxBridgeMessageBytes + 1) +
                " bytes, more than the 129 MiB a call may carry");
  EXPECT_TRUE(m.cmd.empty());
}

// Arguments that are not an object, or that nest too deeply, never reach a
// component or command: such a call once threw out of the menu component.
TEST(Bridge, ArgumentsMustBeAnObjectOfBoundedDepth) {
  fake::AppFixture f(program_builder());
  for (const std::string cmd : {"plugin:menu|new", "plugin:store|load", "is_directory"}) {
    EXPECT_EQ(
        f.call("main", cmd, Json::array({1})).envelope,
        fail("invalid args for command `" + cmd + "`: invalid type: sequence, expected a map"));
    EXPECT_EQ(
        f.call("main", cmd, "x").envelope,
        fail("invalid args for command `" + cmd + "`: invalid type: string \"x\", expected a map"));
  }
  Json deep = 1;
  for (int i = 0; i < 200; ++i) deep = Json::array({deep});
  EXPECT_EQ(f.call("main", "plugin:menu|new", {{"items", deep}}).envelope,
            fail("invalid args for command `plugin:menu|new`: nested deeper than 128 levels"));
  // Absent arguments are an empty object.
  EXPECT_EQ(f.call("main", "plugin:window|is_visible", nullptr).envelope["ok"], true);
}

// A call is sized before it is parsed, and an error answer quotes only a
// short excerpt of what the page sent: a 100 MB argument once held the
// event loop for seconds and came back whole in the error text.
TEST(Bridge, LargeCallsAreRefusedUnreadAndErrorsQuoteOnlyExcerpts) {
  shell::BridgeMessage m;
  const std::string huge(shell::kMaxBridgeMessageBytes + 1, ' ');
  const auto refused = shell::decode_bridge_message(huge, m);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "invalid bridge message: " + std::to_string(huge.size()) +
                                 " bytes, more than the 129 MiB a call may carry");

  fake::AppFixture f(program_builder());
  const std::string big(1 << 20, 'x');
  const std::string head(shell::kExcerptBytes, 'x');
  const std::string cut = head + "\u2026";
  const struct {
    std::string cmd;
    Json args;
    std::string error;
  } cases[] = {
      {big, Json::object(), "Command " + cut + " not found"},
      {"set_always_on_top",
       {{"alwaysOnTop", big}},
       "invalid args `alwaysOnTop` for command `set_always_on_top`: invalid type: string \"" + cut +
           "\", expected a boolean"},
      {"plugin:store|load", {{"path", big}}, "invalid store path: " + cut + " (too long)"},
      {"plugin:window|is_visible", {{"label", big}}, "window not found: " + cut},
      {"read_text_file",
       {{"path", "/" + big}},
       "Failed to read file at /" + head.substr(1) + "\u2026: File name too long"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(f.call("main", c.cmd, c.args).envelope, fail(c.error)) << c.error.substr(0, 80);
  }

  // Whatever text a body builds, the answer stays bounded and keeps the
  // text's end, where the reason stands.
  shell::Builder b;
  b.invoke_handler([&big](shell::Invoke& call) {
    call.reply.reject("Failed at " + big + ": the reason");
    return true;
  });
  fake::AppFixture g(std::move(b));
  const Json envelope = g.call("main", "anything").envelope;
  const auto& text = envelope["error"].get_ref<const std::string&>();
  EXPECT_LE(text.size(), shell::kMaxErrorBytes + 8);
  EXPECT_TRUE(text.starts_with("Failed at xxx")) << text.substr(0, 20);
  EXPECT_TRUE(text.ends_with("xxx: the reason")) << text;
}

TEST(Bridge, AnExceptionFromABodyIsLoggedAndAnsweredAsTheCallsError) {
  shell::Builder b;
  b.invoke_handler([](shell::Invoke&) -> bool { throw std::runtime_error("out of range"); });
  fake::AppFixture f(std::move(b));
  testing::internal::CaptureStderr();
  const auto r = f.call("main", "explode");
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(r.envelope, fail("Command explode failed: out of range"));
  EXPECT_NE(log.find("Command explode failed: out of range"), std::string::npos) << log;
  // The program goes on answering.
  EXPECT_EQ(f.call("main", "plugin:window|is_visible").envelope["ok"], true);
}

TEST(Bridge, ACallThatIsNeverAnsweredIsRejected) {
  bool got = false;
  Json envelope;
  {
    shell::Responder r("slow", [&](Json e) {
      got = true;
      envelope = std::move(e);
    });
    shell::Responder copy = r;  // copies share one state
  }
  EXPECT_TRUE(got);
  EXPECT_EQ(envelope, fail("Command slow ended without a reply"));
}

}  // namespace
