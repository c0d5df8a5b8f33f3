/*
 * Takes blocks from operator new and records their sizes, to charge them against the capacity.
 */
#include "pc/heap.h"

#include <new>

namespace pc {

Heap::~Heap() {
  for (auto& [block, size] : blocks_) ::operator delete(block);
}

void* Heap::Allocate(size_t size) {
  // Subtracting cannot wrap round, as used_ + size could.
  if (used_ > capacity_ || size > capacity_ - used_) return nullptr;  // the capacity may have shrunk
  void* block = ::operator new(size == 0 ? 1 : size, std::nothrow);
  if (block == nullptr) return nullptr;
  blocks_.emplace(block, size);
  used_ += size;
  return block;
}

void Heap::Release(void* block) {
  auto it = blocks_.find(block);
  if (it == blocks_.end()) return;
  used_ -= it->second;
  ::operator delete(it->first);
  // Erased last, since the steps above still read the entry.
  blocks_.erase(it);
}

}  // namespace pc
