/*
 * Tests the text form, uniqueness, parsing and ordering of Guid. Generation is checked from one
 * thread, from eight threads at once and across a fork, where a child that inherits the parent's
 * memory must still produce its own values. The parsing tests hold both the throwing and the
 * non-throwing form to a single accepted layout of 36 characters. The last test ties the order of
 * values to the order of their texts and to hashing.
 */
#include "engine/runtime/guid.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_set>
#include <vector>

#include "engine/runtime/exceptions.h"

namespace engine {
namespace {

TEST(GuidTest, NewGuidTextForm) {
  std::set<std::string> texts;
  for (int i = 0; i < 50; ++i) {
    const std::string text = Guid::NewGuid().ToString();
    ASSERT_EQ(text.size(), 36u);
    for (std::size_t p = 0; p < text.size(); ++p) {
      // Hyphens at 9, 14, 19 and 24 counted from 1.
      if (p == 8 || p == 13 || p == 18 || p == 23) {
        EXPECT_EQ(text[p], '-') << text;
      } else {
        EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(text[p])) &&
                    !std::isupper(static_cast<unsigned char>(text[p])))
            << text;
      }
    }
    EXPECT_EQ(text[14], '4') << text;                                          // version 4
    // The two top bits of this digit are fixed at 10 in binary, which leaves the digits 8, 9, a
    // and b.
    EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;  // variant 1
    texts.insert(text);
  }
  EXPECT_EQ(texts.size(), 50u);
}

TEST(GuidTest, ManyThreadsNeverShareAGuid) {
  std::mutex mutex;
  std::unordered_set<Guid> all;
  std::vector<std::thread> threads;
  // Other tests may have raised the counter already, so only its growth is compared: 8 threads of
  // 2000 give 16000.
  const std::uint64_t before = Guid::NewGuidCount();
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      // Each thread gathers its values before it takes the lock, so generation overlaps between
      // threads and only the merge is serialised.
      std::vector<Guid> mine;
      for (int i = 0; i < 2000; ++i) mine.push_back(Guid::NewGuid());
      std::lock_guard lock(mutex);
      all.insert(mine.begin(), mine.end());
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(all.size(), 16000u);
  EXPECT_EQ(Guid::NewGuidCount() - before, 16000u);
}

TEST(GuidTest, AForkedChildDoesNotRepeatItsParentsGuids) {
  Guid::NewGuid();  // the parent holds buffered randomness now
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const Guid g = Guid::NewGuid();
    const ssize_t written = write(pipeFds[1], g.ToByteArray().data(), 16);
    // _exit ends the child without running the test framework's or the static objects' cleanup a
    // second time.
    _exit(written == 16 ? 0 : 1);
  }
  const Guid parent = Guid::NewGuid();
  Guid::Bytes fromChild{};
  ASSERT_EQ(read(pipeFds[0], fromChild.data(), 16), 16);
  int status = 0;
  waitpid(child, &status, 0);
  close(pipeFds[0]);
  close(pipeFds[1]);
  EXPECT_NE(Guid(fromChild), parent);
}

TEST(GuidTest, ParseRoundTripAndCase) {
  const Guid g = Guid::NewGuid();
  EXPECT_EQ(Guid::Parse(g.ToString()), g);
  const Guid upper = Guid::Parse("0F8FAD5B-D9CB-469F-A165-70867728950E");
  EXPECT_EQ(upper.ToString(), "0f8fad5b-d9cb-469f-a165-70867728950e");
  EXPECT_EQ(upper.ToByteArray()[0], 0x0f);
  EXPECT_EQ(upper.ToByteArray()[15], 0x0e);
  EXPECT_EQ(Guid::Parse("00000000-0000-0000-0000-000000000000"), Guid::Empty);
  EXPECT_TRUE(Guid::Empty.IsEmpty());
  EXPECT_FALSE(g.IsEmpty());
  EXPECT_EQ(Guid::Empty.ToString(), "00000000-0000-0000-0000-000000000000");
}

TEST(GuidTest, ParseRejectsOtherForms) {
  const std::string_view bad[] = {
      "",
      "0f8fad5bd9cb469fa16570867728950e",        // no hyphens
      "{0f8fad5b-d9cb-469f-a165-70867728950e}",  // braces
      "0f8fad5b-d9cb-469f-a165-70867728950",     // short
      "0f8fad5b-d9cb-469f-a165-70867728950e0",   // long
      "0f8fad5b-d9cb-469f-a165_70867728950e",    // wrong separator
      "0f8fad5b-d9cb-469f-a165-70867728950g",    // not hex
      " f8fad5b-d9cb-469f-a165-70867728950e",    // space
      std::string_view("0f8fad5b-d9cb-469f-a165-70867728950\0", 36),
  };
  for (std::string_view text : bad) {
    Guid out = Guid::NewGuid();
    // TryParse must leave the output argument alone on failure, so it starts from a new value and
    // not from an empty one.
    const Guid before = out;
    EXPECT_FALSE(Guid::TryParse(text)) << text;
    EXPECT_FALSE(Guid::TryParse(text, out)) << text;
    EXPECT_EQ(out, before);
    EXPECT_THROW(Guid::Parse(text), FormatException) << text;
  }
}

TEST(GuidTest, OrderingFollowsTextAndHashes) {
  // a and b differ in the fourth group: b's 0001 outranks a's trailing ff, because earlier digits
  // weigh more. The repeated a in the set below must be dropped by equality and hash.
  const Guid a = Guid::Parse("00000000-0000-0000-0000-0000000000ff");
  const Guid b = Guid::Parse("00000000-0000-0000-0001-000000000000");
  const Guid c = Guid::Parse("10000000-0000-0000-0000-000000000000");
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_LT(a.ToString(), b.ToString());
  EXPECT_NE(a, b);
  std::unordered_set<Guid> set{a, b, c, a};
  EXPECT_EQ(set.size(), 3u);
}

}  // namespace
}  // namespace engine
