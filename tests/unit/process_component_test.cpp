/*
 * Checks what a page may start through the process component: addresses it can open, programs it
 * can run, and how run_program reports a child process. Page requests go through the fake
 * application's call(), so the permission checks are included, while run_program is called
 * directly and starts real processes.
 */
#include <gtest/gtest.h>

#include "app_fixture.hpp"
#include "shell/components/opener.hpp"
#include "shell/components/process.hpp"

namespace {

using fake::fail;
using fake::ok;
using shell::Json;

// The opener component is left out, so "plugin:shell|open" is answered by the process component
// alone.
shell::Builder launcher_builder() {
  shell::Builder b;
  b.plugin(std::make_unique<shell::ProcessComponent>());
  return b;
}

TEST(ProcessComponent, OpensOnlyWebMailAndTelephoneAddresses) {
  fake::AppFixture f(launcher_builder());
  for (const char* url :
       {"https://example.org/", "HTTP://example.org", "mailto:me@example.org", "tel:+123"}) {
    // The scheme is matched without regard to case, so "HTTP:" is accepted.
    EXPECT_EQ(f.call("main", "plugin:shell|open", {{"path", url}}).envelope, ok()) << url;
  }
  for (const char* url : {"file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)", "https://",
                          "ftp://example.org"}) {
    EXPECT_EQ(f.call("main", "plugin:shell|open", {{"path", url}}).envelope,
              fail(std::string("Not allowed to open ") + url));
  }
  // Comparing the whole list also proves that refused addresses never reached the opener and
  // accepted ones arrived unaltered.
  EXPECT_EQ(f.platform->opener_fake.calls,
            (std::vector<std::string>{"url https://example.org/", "url HTTP://example.org",
                                      "url mailto:me@example.org", "url tel:+123"}));
}

TEST(ProcessComponent, LeavesLinksWithANewTargetToTheOpener) {
  // Each page script that took target="_blank" clicks would open the link
  // once more: only the opener's does, through open_url.
  shell::Builder b;
  // Both components are installed, since a double opening could only show up with the two
  // together.
  b.plugin(std::make_unique<shell::OpenerComponent>());
  b.plugin(std::make_unique<shell::ProcessComponent>());
  fake::AppFixture f(std::move(b));
  std::vector<std::string> link_scripts;
  for (const auto& script : f.app->init_scripts("main")) {
    if (script.find("\"_blank\"") != std::string::npos) link_scripts.push_back(script);
  }
  // Must stop the test on failure, because the next line indexes the first element.
  ASSERT_EQ(link_scripts.size(), 1U);
  EXPECT_NE(link_scripts[0].find("plugin:opener|open_url"), std::string::npos);
}

TEST(ProcessComponent, RunsNothingOutsideItsScope) {
  // The declared scope allows one program with one fixed argument list.
  fake::AppFixture f(launcher_builder());
  // The requests vary the program and the arguments, including leaving the arguments out; a
  // literal "*" is no wildcard.
  for (const Json& args :
       {Json{{"program", "cmd"}, {"args", {"/etc/passwd"}}}, Json{{"program", "cmd"}},
        Json{{"program", "sh"}, {"args", {"*"}}}, Json{{"program", "xdg-open"}, {"args", {"*"}}}}) {
    SCOPED_TRACE(args.dump());
    const auto r = f.call("main", "plugin:shell|execute", args);
    EXPECT_EQ(r.envelope, fail("Not allowed to run " + args["program"].get<std::string>() +
                               " with these arguments"));
  }
}

TEST(ProcessComponent, RunProgramGivesTheExitStatusAndOutput) {
  // A nonzero exit is still a successful run: the code is data in the result, and the two output
  // streams stay separate.
  auto r = shell::run_program({"sh", "-c", "printf out; printf err >&2; exit 3"});
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r->code, 3);
  EXPECT_EQ(r->signal, 0);
  EXPECT_EQ(r->stdout_text, "out");
  EXPECT_EQ(r->stderr_text, "err");

  // The shell kills itself, so the end is reported as a signal instead of an exit code.
  auto killed = shell::run_program({"sh", "-c", "kill -9 $$"});
  ASSERT_TRUE(killed.ok());
  EXPECT_EQ(killed->signal, 9);

  // Only a program that cannot be started gives an error.
  EXPECT_FALSE(shell::run_program({"/nonexistent/program"}).ok());
}

}  // namespace
