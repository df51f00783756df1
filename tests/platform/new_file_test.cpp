// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Files created anew, never over an existing name or through a link.

#include "platform/new_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "test_support.h"

namespace kalvento::platform {
namespace {

TEST(NewFile, CreatesExclusivelyWithExactlyTheModeAsked) {
  test::TempFolder tmp;
  // The umask is restored right after Create, so later tests keep the old mask.
  const mode_t old_mask = umask(077);
  auto file = NewFile::Create(tmp.path() + "tool", 0700);
  umask(old_mask);
  ASSERT_TRUE(file);
  EXPECT_TRUE((*file)->Write("#!/bin/sh\n"));
  // The expected size adds the 10-byte "#!/bin/sh\n" line to this 70000-byte block.
  EXPECT_TRUE((*file)->Write(std::string(70000, 'x')));
  EXPECT_TRUE((*file)->Close());
  struct stat st {};
  ASSERT_EQ(lstat((tmp.path() + "tool").c_str(), &st), 0);
  // All of the mode bits, including set-id and sticky, must be exactly 0700.
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_EQ(st.st_size, 10 + 70000);
}

TEST(NewFile, NeverOpensAnExistingNameOrFollowsALink) {
  test::TempFolder tmp;
  const std::string target = tmp.WriteFile("target", "keep");
  ASSERT_EQ(symlink(target.c_str(), (tmp.path() + "link").c_str()), 0);
  // Create fails on a link to an existing file, on the file itself and on a dangling link, and it
  // must not create the dangling link's target.
  EXPECT_FALSE(NewFile::Create(tmp.path() + "link", 0600));
  EXPECT_FALSE(NewFile::Create(target, 0600));
  ASSERT_EQ(symlink((tmp.path() + "nowhere").c_str(), (tmp.path() + "dangling").c_str()), 0);
  EXPECT_FALSE(NewFile::Create(tmp.path() + "dangling", 0600));
  EXPECT_FALSE(test::PathExistsForTesting(tmp.path() + "nowhere"));
  // The target keeps its contents, so none of the refused calls truncated it.
  EXPECT_EQ(test::ReadFileBytes(target), "keep");
}

}  // namespace
}  // namespace kalvento::platform
