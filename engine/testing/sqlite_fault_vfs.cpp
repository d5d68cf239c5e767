/*
 * Wraps SQLite's default file layer in one that can return errors or run an action at a chosen
 * moment, and passes the other calls on to the real file. Installing it copies the default layer,
 * swaps in its own open function and registers the copy as the default; files opened from then on
 * carry a method table that leads back here. The settings and counters are file-level variables
 * shared by all open files, so only one instance may exist at a time.
 */
#include "engine/testing/sqlite_fault_vfs.h"

#include <sqlite3.h>

#include <utility>

namespace engine::testing {
namespace {

// SQLite allocates this block and sees only `base`, which must stay the first member for the casts
// between the two pointer types to hold. The real layer's own file object lies directly behind it.
struct File {
  sqlite3_file base;
  sqlite3_file* real;
};

sqlite3_vfs* real = nullptr;
sqlite3_vfs faulty{};
int openError = 0;
int readError = 0;
int nthRead = 0;  // counts down to the one read that fails
int nthReadError = 0;
int reads = 0;
int nthWrite = 0;  // counts down to the one write that runs writeAction first
std::function<void()> writeAction;

sqlite3_file* Real(sqlite3_file* f) {
  return reinterpret_cast<File*>(f)->real;
}

int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
  // The countdown covers writes to all files together. It reaches 0 before the action runs, so
  // writes made by the action itself don't set it off again.
  if (nthWrite > 0 && --nthWrite == 0 && writeAction) writeAction();
  return Real(f)->pMethods->xWrite(Real(f), data, amount, offset);
}

int Read(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
  ++reads;
  // With a count of 2, the first read lowers it to 1 and goes through, the second reaches 0 and
  // fails, and later reads find 0 and skip this test. On that read, this code wins over the one
  // for all reads.
  if (nthRead > 0 && --nthRead == 0) return nthReadError;
  if (readError != 0) return readError;
  return Real(f)->pMethods->xRead(Real(f), data, amount, offset);
}

// Version 3 of the table includes the shared-memory and memory-mapping calls. They are forwarded
// without a check, so the real file's table must provide them. Pages fetched through a mapping
// bypass Read and are neither counted nor failed.
constexpr sqlite3_io_methods kMethods = {
    3,
    [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); },
    &Read,
    &Write,
    [](sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); },
    [](sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); },
    [](sqlite3_file* f, sqlite3_int64* size) {
      return Real(f)->pMethods->xFileSize(Real(f), size);
    },
    [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xLock(Real(f), lock); },
    [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xUnlock(Real(f), lock); },
    [](sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); },
    [](sqlite3_file* f, int op, void* arg) {
      return Real(f)->pMethods->xFileControl(Real(f), op, arg);
    },
    [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); },
    [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); },
    [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
      return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
    },
    [](sqlite3_file* f, int offset, int n, int flags) {
      return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
    },
    [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); },
    [](sqlite3_file* f, int remove) { return Real(f)->pMethods->xShmUnmap(Real(f), remove); },
    [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
      return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
    },
    [](sqlite3_file* f, sqlite3_int64 offset, void* page) {
      return Real(f)->pMethods->xUnfetch(Real(f), offset, page);
    },
};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  auto* file = reinterpret_cast<File*>(f);
  file->real = reinterpret_cast<sqlite3_file*>(file + 1);
  // SQLite calls xClose after a failed open if the methods are set, so they must be null when an
  // injected error returns before the real file exists.
  file->base.pMethods = nullptr;
  if (openError != 0) return openError;
  const int rc = real->xOpen(real, name, file->real, flags, outFlags);
  // Follows the real layer even when its open failed: if it set methods, SQLite will close the
  // file, and that close has to reach the real one.
  file->base.pMethods = file->real->pMethods != nullptr ? &kMethods : nullptr;
  return rc;
}

}  // namespace

SqliteFaultVfs::SqliteFaultVfs() {
  sqlite3_initialize();
  real = sqlite3_vfs_find(nullptr);
  faulty = *real;
  faulty.zName = "orlin-fault";
  // Makes room for both the wrapper and the real file object in the one block that SQLite
  // allocates per file.
  faulty.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
  faulty.xOpen = &Open;
  // The state outlives the instances, so leftovers from an earlier one are cleared, including the
  // read count, which the destructor leaves alone.
  openError = readError = nthRead = nthReadError = reads = nthWrite = 0;
  writeAction = nullptr;
  sqlite3_vfs_register(&faulty, 1);
}

SqliteFaultVfs::~SqliteFaultVfs() {
  sqlite3_vfs_unregister(&faulty);
  sqlite3_vfs_register(real, 1);
  openError = readError = nthRead = nthReadError = nthWrite = 0;
  writeAction = nullptr;
}

void SqliteFaultVfs::FailOpens(int code) {
  openError = code;
}

void SqliteFaultVfs::FailReads(int code) {
  readError = code;
}

void SqliteFaultVfs::FailNthRead(int n, int code) {
  nthRead = n;
  nthReadError = code;
}

void SqliteFaultVfs::OnNthWrite(int n, std::function<void()> action) {
  nthWrite = n;
  writeAction = std::move(action);
}

bool SqliteFaultVfs::NthWritePending() const {
  // Also false when no write was ever chosen, so it tells that the write happened only after a
  // positive count was set.
  return nthWrite > 0;
}

int SqliteFaultVfs::Reads() const {
  return reads;
}

}  // namespace engine::testing
