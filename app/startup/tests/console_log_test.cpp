/*
 * Drives the console log through the engine's static debug calls and through a direct call of its
 * line formatter, writing to temporary files whose text is then compared in full. It pins one line
 * per event, the dropping of a repeated message and the shortening of long ones.
 */
#include "app/startup/console_log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/core/log.h"

namespace orlin {
namespace {

std::string ReadAll(std::FILE* f) {
  std::string text;
  std::rewind(f);
  for (int c; (c = std::fgetc(f)) != EOF;) text.push_back(static_cast<char>(c));
  return text;
}

TEST(ConsoleLogTest, OneLinePerEventWithLongAnswersSummarised) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  {
    ConsoleLog console(out);
    engine::Debug::LogError("GetConfigData() -> empty!!!");
    engine::Debug::Log("CONDITION: GetConfigData() -> empty!!!");  // the hook's repeat
    engine::Debug::Log("CONDITION: GetConfigData() -> empty!!!");  // not a repeat any more
    engine::Debug::LogWarning("Missing LocaId: A");
    // The label before the run of x is 24 characters, so 424 bytes go in; the expected line keeps
    // kMaxInfoLength of them and names the full size.
    engine::Debug::Log("GetConfigData() result: " + std::string(400, 'x'));
  }
  const std::string expected =
      "[Error] GetConfigData() -> empty!!!\n"
      "[Log] CONDITION: GetConfigData() -> empty!!!\n"
      "[Warning] Missing LocaId: A\n"
      "[Log] GetConfigData() result: " +
      std::string(ConsoleLog::kMaxInfoLength - 24, 'x') + "... (424 bytes)\n";
  EXPECT_EQ(ReadAll(out), expected);
  std::fclose(out);
}

TEST(ConsoleLogTest, CutsLongLinesOnACharacterBoundary) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  ConsoleLog console(out);
  // One byte short of the limit, so the first two-byte character straddles it and has to be left
  // out whole.
  std::string text(ConsoleLog::kMaxInfoLength - 1, 'a');
  for (int i = 0; i < 50; ++i) text += "\xC3\xA9";  // é
  const std::string line = console.Line({engine::LogType::Log, text, {}});
  EXPECT_EQ(line.substr(0, 6 + ConsoleLog::kMaxInfoLength - 1 + 3),
            "[Log] " + std::string(ConsoleLog::kMaxInfoLength - 1, 'a') + "...");
  std::fclose(out);
}

}  // namespace
}  // namespace orlin
