/*
 * Checks that the root folder is recognised as a directory.
 */
#include <gtest/gtest.h>

#include "commands/basic.hpp"

TEST(Smoke, IsDirectory) { EXPECT_TRUE(lmx::is_directory("/")); }
