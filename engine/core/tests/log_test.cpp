/*
 * Checks how the logger formats lines for standard error, hands entries to listeners and behaves
 * when several threads log at once. Listeners and the standard error switch belong to the whole
 * process, so a test has to remove the listeners it adds and restore the switch, or later tests
 * are affected. LogCapture does this through its lifetime: it collects entries and keeps standard
 * error quiet until it is destroyed.
 */
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/testing/log_capture.h"

namespace engine {
namespace {

TEST(LogTest, StderrSinkWritesTypeAndMessageLines) {
  struct Case {
    void (*log)(std::string_view, const Object*);
    const char* line;
  };
  const std::vector<Case> cases = {
      {&Debug::Log, "[Log] hello\n"},
      {&Debug::LogWarning, "[Warning] hello\n"},
      {&Debug::LogError, "[Error] hello\n"},
      {&Debug::LogAssertion, "[Assert] hello\n"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    // The context has to be passed explicitly, because default arguments do not apply to a call
    // through a function pointer.
    c.log("hello", nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
  }
  testing::internal::CaptureStderr();
  // The class name of the exception is put in front of its message, and the entry has a type tag
  // of its own.
  Debug::LogException(std::runtime_error("boom"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[Exception] std::runtime_error: boom\n");

  Debug::SetStderrSink(false);
  testing::internal::CaptureStderr();
  Debug::Log("muted");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  Debug::SetStderrSink(true);
}

TEST(LogTest, ListenersGetEntriesAndMayLogThemselves) {
  LogCapture capture;
  std::vector<std::string> seenByA;
  std::vector<std::string> seenByB;
  // A is registered before B and gets each entry first, so the warning it logs here is delivered
  // while B still waits for "start".
  std::uint64_t a = Debug::AddListener([&](const LogEntry& entry) {
    seenByA.push_back(entry.message);
    Debug::LogWarning("from A about " + entry.message);  // not handed back to A
  });
  std::uint64_t b = Debug::AddListener([&](const LogEntry& entry) {
    seenByB.push_back(entry.message);
    // B answers plain messages only, so A's warning about "start" causes no further message.
    if (entry.type == LogType::Log) Debug::Log("from B");
  });
  Debug::Log("start");
  Debug::RemoveListener(a);
  Debug::RemoveListener(b);
  Debug::Log("after removal");

  // Delivery is synchronous: A's message reaches B before B gets "start". A listener busy on
  // this thread is skipped, so neither sees its own messages and B misses A's second one.
  EXPECT_EQ(seenByA, (std::vector<std::string>{"start", "from B"}));
  EXPECT_EQ(seenByB, (std::vector<std::string>{"from A about start", "start"}));
  // The capture receives both of A's warnings, about "start" and about "from B", although B saw
  // just the first.
  EXPECT_EQ(capture.Count(LogType::Warning), 2u);
  EXPECT_TRUE(capture.Contains(LogType::Log, "after removal"));
}

TEST(LogTest, ListenerRemovedDuringACallIsSkippedAndThrowingListenerIsContained) {
  LogCapture capture;
  int laterCalls = 0;
  std::uint64_t later = 0;
  // Runs before the later listener because it was added before it. It captures the id by
  // reference, since the id is assigned only after this registration.
  std::uint64_t remover =
      Debug::AddListener([&](const LogEntry&) { Debug::RemoveListener(later); });
  std::uint64_t thrower =
      Debug::AddListener([](const LogEntry&) { throw std::runtime_error("listener failed"); });
  later = Debug::AddListener([&](const LogEntry&) { ++laterCalls; });
  testing::internal::CaptureStderr();
  Debug::Log("once");
  const std::string err = testing::internal::GetCapturedStderr();
  // The listener was registered when "once" was logged, but is removed before its turn in the same
  // delivery and must not be called.
  EXPECT_EQ(laterCalls, 0);
  // A failing listener is reported on standard error even while the capture has the normal output
  // muted, and it does not become an entry of its own.
  EXPECT_NE(err.find("listener failed"), std::string::npos);
  EXPECT_EQ(capture.Count(LogType::Log), 1u);
  Debug::RemoveListener(remover);
  Debug::RemoveListener(thrower);
}

TEST(LogTest, ExceptionsAreLoggedWithTheirClass) {
  LogCapture capture;
  Debug::LogException(std::make_exception_ptr(std::out_of_range("index 7")));
  // A thrown int has no message to read, so a fixed text is logged.
  Debug::LogException(std::make_exception_ptr(42));
  ASSERT_EQ(capture.Entries().size(), 2u);
  EXPECT_EQ(capture.Entries()[0].message, "std::out_of_range: index 7");
  EXPECT_EQ(capture.Entries()[0].type, LogType::Exception);
  EXPECT_EQ(capture.Entries()[1].message, "unknown exception");
}

TEST(LogTest, ThreadsLogConcurrently) {
  LogCapture capture;
  // Listeners run on the thread that logs, so four threads may be in this one at the same time and
  // a plain int would lose counts.
  std::atomic<int> received{0};
  std::uint64_t id = Debug::AddListener([&](const LogEntry&) { ++received; });
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i) Debug::Log("thread " + std::to_string(t));
    });
  }
  // Joining before the removal makes the total exact: 4 threads with 200 messages each give 800.
  for (auto& thread : threads) thread.join();
  Debug::RemoveListener(id);
  EXPECT_EQ(received.load(), 800);
  EXPECT_EQ(capture.Count(LogType::Log), 800u);
}

TEST(LogTest, RemovingAListenerWaitsForItsCallsOnOtherThreads) {
  // Captures come and go while workers log; a capture destroyed during a call on a worker
  // would be used after it is freed.
  LogCapture quiet;  // keeps the workers' lines off standard error throughout
  std::atomic<bool> stop{false};
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([&stop] {
      while (!stop.load()) Debug::Log("from a worker");
    });
  }
  for (int round = 0; round < 300; ++round) {
    auto capture = std::make_unique<LogCapture>();
    Debug::Log("from the main thread");
    EXPECT_TRUE(capture->Contains(LogType::Log, "from the main thread"));
    capture.reset();
  }
  // A listener that is busy when removed is not called afterwards.
  std::atomic<int> entered{0};
  std::atomic<bool> release{false};
  std::atomic<int> callsAfterRemoval{0};
  std::atomic<bool> removedFlag{false};
  // Holds its callers in a loop until released, so the removal is asked for while at least one
  // worker is inside. A call that begins after the removal has returned would be counted.
  const std::uint64_t id = Debug::AddListener([&](const LogEntry&) {
    if (removedFlag.load()) ++callsAfterRemoval;
    ++entered;
    while (!release.load()) std::this_thread::yield();
  });
  while (entered.load() == 0) std::this_thread::yield();
  // The removal waits for running calls to finish. Done on this thread, it would never get to the
  // release below and the test would hang.
  std::thread remover([&] {
    Debug::RemoveListener(id);
    removedFlag = true;
  });
  release = true;
  remover.join();
  // The workers are stopped only after the removal, so they can still log in between and would
  // expose a late call.
  stop = true;
  for (std::thread& w : workers) w.join();
  EXPECT_EQ(callsAfterRemoval.load(), 0);
}

TEST(LogTest, CaptureMutesAndRestoresStderr) {
  ASSERT_TRUE(Debug::StderrSinkEnabled());
  {
    LogCapture outer;
    {
      LogCapture inner;
      EXPECT_FALSE(Debug::StderrSinkEnabled());
      // Nested captures each receive the entry; the inner one does not take it from the outer.
      Debug::LogError("seen by both");
      EXPECT_EQ(inner.Count(LogType::Error), 1u);
    }
    // The inner capture puts back the state it found, which was muted, rather than simply
    // switching the output on.
    EXPECT_FALSE(Debug::StderrSinkEnabled());
    EXPECT_EQ(outer.Count(LogType::Error), 1u);
    outer.Clear();
    EXPECT_TRUE(outer.Entries().empty());
  }
  EXPECT_TRUE(Debug::StderrSinkEnabled());
}

}  // namespace
}  // namespace engine
