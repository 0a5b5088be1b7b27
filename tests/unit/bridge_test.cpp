#include <gtest/gtest.h>

#include "app_fixture.hpp"
#include "lib/dispatcher.hpp"

namespace {

shell::Builder program_builder() {
  shell::Builder b;
  b.invoke_handler(lmx::invoke_handler);
  return b;
}

TEST(Bridge, ProgramCommandReachesTheDispatcher) {
  fake::AppFixture f(program_builder());
  auto r = f.call("main", "is_directory", {{"path", "/"}});
  ASSERT_TRUE(r.done);
  EXPECT_EQ(r.envelope, (shell::Json{{"ok", true}, {"value", true}}));
}

}  // namespace
