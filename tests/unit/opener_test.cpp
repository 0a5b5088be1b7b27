/*
 * Checks what the opener component lets through to the platform and what it answers. Commands
 * mostly go through the app fixture, and a fake opener records the calls that reach it as text
 * such as "url ..." or "path ...". A refusal is therefore checked twice: by the error in the
 * envelope and by the absence of a recorded call. The last two tests also call the component's
 * handle directly, to get past the permission check or to supply a grant of their own.
 */
#include "shell/components/opener.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "app_fixture.hpp"

namespace {

using shell::Json;

shell::Builder opener_builder() {
  shell::Builder b;
  b.plugin(std::make_unique<shell::OpenerComponent>());
  return b;
}

using fake::fail;
using fake::ok;

TEST(Opener, OnlyWebMailAndTelephoneAddressesOpen) {
  fake::AppFixture f(opener_builder());
  const std::string allowed[] = {
      "https://example.com/a?b=c#d", "http://localhost:8080/",
      "mailto:someone@example.com",  "tel:+49301234567",
      "HTTPS://Example.com/",
  };
  for (const auto& url : allowed) {
    // The record is emptied before each address, so the comparison below proves that exactly one
    // call was made for it.
    f.platform->opener_fake.calls.clear();
    EXPECT_EQ(f.call("main", "plugin:opener|open_url", {{"url", url}}).envelope, ok(nullptr))
        << url;
    EXPECT_EQ(f.platform->opener_fake.calls, std::vector<std::string>{"url " + url});
  }
  f.platform->opener_fake.calls.clear();
  // "https:example.com" has an allowed scheme but lacks the two slashes. The last entry is built
  // with its length, 11, because a plain literal would end at the zero byte and lose the "b" after
  // it.
  const std::string refused[] = {
      "file:///etc/passwd",
      "javascript:alert(1)",
      "ftp://example.com/",
      "https:example.com",
      "/etc/passwd",
      "",
      std::string("https://a\0b", 11),
  };
  for (const auto& url : refused) {
    EXPECT_EQ(f.call("main", "plugin:opener|open_url", {{"url", url}}).envelope,
              fail("Not allowed to open url " + url))
        << url;
  }
  EXPECT_TRUE(f.platform->opener_fake.calls.empty());
}

TEST(Opener, AnyPathOpensWithItsDefaultProgram) {
  fake::AppFixture f(opener_builder());
  for (const std::string path : {"/etc/passwd", "/home/user/My Files/", "notepad.exe", "a/../b"}) {
    // Both windows are tried because each of them must hold the grant for this command.
    for (const std::string window : {"main", "eyedropper"}) {
      f.platform->opener_fake.calls.clear();
      EXPECT_EQ(f.call(window, "plugin:opener|open_path", {{"path", path}}).envelope, ok(nullptr));
      EXPECT_EQ(f.platform->opener_fake.calls, std::vector<std::string>{"path " + path});
    }
  }
  f.platform->opener_fake.calls.clear();
  // The length of 18 counts the 6 characters before the zero byte, the byte itself and the 11
  // after it. Without it the string would be the harmless looking "/tmp/a".
  const std::string cut("/tmp/a\0/etc/passwd", 18);
  EXPECT_EQ(f.call("main", "plugin:opener|open_path", {{"path", cut}}).envelope,
            fail("Not allowed to open path " + cut));
  EXPECT_TRUE(f.platform->opener_fake.calls.empty());

  // An error from the platform must reach the page word for word, with no prefix added.
  f.platform->opener_fake.fail = "No application is registered as handling this file";
  EXPECT_EQ(f.call("main", "plugin:opener|open_path", {{"path", "/x.odt"}}).envelope,
            fail("No application is registered as handling this file"));
}

TEST(Opener, RevealShowsExistingItems) {
  fake::AppFixture f(opener_builder());
  fake::TempDir d;
  const std::string file = (d.path() / "a.txt").string();
  { std::ofstream(file) << "x"; }
  const std::string missing = (d.path() / "gone.txt").string();

  EXPECT_EQ(f.call("main", "plugin:opener|reveal_item_in_dir", {{"paths", {file}}}).envelope,
            ok(nullptr));
  EXPECT_EQ(f.platform->opener_fake.calls, std::vector<std::string>{"reveal " + file});

  f.platform->opener_fake.calls.clear();
  EXPECT_EQ(f.call("main", "plugin:opener|reveal_item_in_dir", {{"paths", {missing}}}).envelope,
            fail("Failed to reveal " + missing + ": No such file or directory"));
  EXPECT_EQ(f.call("main", "plugin:opener|reveal_item_in_dir", {{"paths", Json::array()}}).envelope,
            fail("No item to reveal"));
  EXPECT_EQ(f.call("main", "plugin:opener|reveal_item_in_dir", {{"path", file}}).envelope,
            fail("invalid args `paths` for command `plugin:opener|reveal_item_in_dir`: command "
                 "plugin:opener|reveal_item_in_dir missing required key paths"));
  // Covers the three refusals above together: a missing item, an empty list and a missing key all
  // stop before the platform is asked.
  EXPECT_TRUE(f.platform->opener_fake.calls.empty());
}

TEST(Opener, UngrantedAndUnknownOperations) {
  fake::AppFixture f(opener_builder());
  EXPECT_EQ(f.call("main", "plugin:opener|open", {{"path", "/"}}).envelope,
            fail("Command plugin:opener|open not allowed by ACL"));
  // Not from the program's own pages: refused before the component.
  EXPECT_EQ(
      f.call("main", "plugin:opener|open_url", {{"url", "https://a.example"}}, false).envelope,
      fail("Command plugin:opener|open_url not allowed by ACL"));
  EXPECT_TRUE(f.platform->opener_fake.calls.empty());

  // Called directly, since the permission check would answer first. False tells the caller that
  // the component has no such operation.
  shell::OpenerComponent opener;
  shell::Invoke call;
  call.app = f.app.get();
  EXPECT_FALSE(opener.handle("open_with", call));
}

TEST(Opener, ADenyEntryWinsOverAnAllowEntry) {
  fake::AppFixture f(opener_builder());
  shell::Grant grant;
  grant.scope_allow = Json::array({{{"path", "**"}}});
  grant.scope_deny = Json::array({{{"path", "/secret/**"}}});
  shell::OpenerComponent opener;
  // Builds the call by hand so that it carries only the grant above. The call keeps a pointer to
  // that grant, and the responder shares ownership of the reply it fills in.
  auto run = [&](const std::string& path) {
    auto reply = std::make_shared<fake::Reply>();
    shell::Invoke call;
    call.cmd = "plugin:opener|open_path";
    call.args = {{"path", path}};
    call.app = f.app.get();
    call.grants = {&grant};
    call.reply = shell::Responder(call.cmd, [reply](Json e) { reply->envelope = std::move(e); });
    EXPECT_TRUE(opener.handle("open_path", call));
    return reply->envelope;
  };
  EXPECT_EQ(run("/secret/key"), fail("Not allowed to open path /secret/key"));
  EXPECT_EQ(run("/public/file"), ok(nullptr));
}

}  // namespace
