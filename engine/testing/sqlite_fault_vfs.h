// SQLite's default file layer with injected faults, for tests of the stores: while installed,
// opens or reads fail with a chosen SQLite code, all of them or only the n-th read from now, and
// a chosen write can run an action first (a kill test stops the process there).
// Not thread-safe: install, use and uninstall on one thread with no other SQLite work running.
#pragma once

#include <functional>

namespace engine::testing {

class SqliteFaultVfs {
 public:
  // Makes the faulty layer the default one (no faults yet); Uninstall restores the real one.
  SqliteFaultVfs();
  ~SqliteFaultVfs();
  SqliteFaultVfs(const SqliteFaultVfs&) = delete;
  SqliteFaultVfs& operator=(const SqliteFaultVfs&) = delete;

  // Every open fails with `code` (0: none).
  void FailOpens(int code);
  // Every read fails with `code` (0: none).
  void FailReads(int code);
  // Only the n-th read from now (1 = the next) fails with `code`.
  void FailNthRead(int n, int code);
  // Before the n-th write from now (1 = the next) reaches the file, runs `action`.
  void OnNthWrite(int n, std::function<void()> action);
  // Whether that write is still ahead.
  bool NthWritePending() const;
  // Reads seen since the layer was installed.
  int Reads() const;
};

}  // namespace engine::testing
