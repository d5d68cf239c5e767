// The rich-text stack traces of UserLog.
#include <gtest/gtest.h>

#include "devtools/console/user_log.h"

namespace {

using Quarn::UserLog;

TEST(UserLog, FormatsTheFramesAfterItsOwn) {
  // The first frame is UserLog's own and is skipped, so numbering starts at Tree.Grow, which also
  // supplies file and line. The last frame has neither class nor file and shows how those gaps are
  // printed.
  const std::vector<UserLog::StackFrame> frames = {
      {"Quarn::UserLog", "FormatLog", {"std::string"}, "", 0},
      {"Orlin::Tree", "Grow", {"int", "float"}, "world/tree.cpp", 42},
      {"", "main", {}, "", 0},
  };
  std::string file;
  int line = -1;
  const std::string text = UserLog::FormatLog("Boom\n\n", frames, file, line);
  EXPECT_EQ(file, "world/tree.cpp");
  EXPECT_EQ(line, 42);
  EXPECT_EQ(text,
            "Boom\n\n"
            " 1:\t<color=cyan><b>Orlin::Tree.Grow</b> (int, float)</color> \n\t\t"
            "(at world/tree.cpp:<color=cyan><b>42</b></color>)\n\n"
            " 2:\t<color=cyan><b>.main</b> ()</color> \n\t\t(internal library call)\n\n");
}

TEST(UserLog, TheCapturedStackLeavesOutItsOwnFrames) {
  // Both start with leftover values, so the checks below prove that FormatLog resets them even
  // when the trace names no file.
  std::string file = "stale";
  int line = 7;
  const std::string text = UserLog::FormatLog("Boom\n\n", file, line);
  EXPECT_TRUE(text.starts_with("Boom\n\n 1:\t<color=cyan><b>")) << text;
  EXPECT_EQ(text.find("UserLog"), std::string::npos) << text;
  EXPECT_EQ(file, "");  // no file information in this build
  EXPECT_EQ(line, 0);
}

}  // namespace
