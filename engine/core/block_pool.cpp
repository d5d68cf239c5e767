#include "engine/core/block_pool.h"

#include <array>
#include <utility>

namespace engine::detail {

namespace {

struct FreeBlock {
  FreeBlock* next;
};

constexpr std::size_t kClasses = BlockPool::kLargest / BlockPool::kGranule;

std::size_t ClassOf(std::size_t size) {
  return (size + BlockPool::kGranule - 1) / BlockPool::kGranule - 1;
}

struct Lists {
  std::array<FreeBlock*, kClasses> heads{};
  ~Lists();
};

// Whether this thread's lists exist: before they are made and after they went (blocks freed by
// later thread-local or static destructors), blocks come from and go straight to the heap.
enum class State : unsigned char { None, Alive, Gone };
thread_local State t_state = State::None;

Lists::~Lists() {
  t_state = State::Gone;
  for (FreeBlock*& head : heads)
    while (head) ::operator delete(std::exchange(head, head->next));
}

// Null once the thread's lists have gone.
Lists* ThreadLists() {
  if (t_state == State::Gone) return nullptr;
  thread_local Lists lists;
  t_state = State::Alive;
  return &lists;
}

}  // namespace

void* BlockPool::Allocate(std::size_t size) {
  if (size == 0 || size > kLargest) return ::operator new(size);
  const std::size_t c = ClassOf(size);
  Lists* lists = ThreadLists();
  if (!lists) return ::operator new(size);
  FreeBlock*& head = lists->heads[c];
  if (FreeBlock* block = head) {
    head = block->next;
    return block;
  }
  return ::operator new((c + 1) * kGranule);
}

void BlockPool::Free(void* block, std::size_t size) noexcept {
  if (!block) return;
  Lists* lists = size == 0 || size > kLargest ? nullptr : ThreadLists();
  if (!lists) {
    ::operator delete(block);
    return;
  }
  auto* free = static_cast<FreeBlock*>(block);
  FreeBlock*& head = lists->heads[ClassOf(size)];
  free->next = head;
  head = free;
}

std::size_t BlockPool::FreeBlocks() {
  std::size_t n = 0;
  Lists* lists = ThreadLists();
  if (!lists) return 0;
  for (const FreeBlock* head : lists->heads)
    for (; head; head = head->next) ++n;
  return n;
}

}  // namespace engine::detail
