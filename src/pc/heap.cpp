// The run time's heap.
#include "pc/heap.h"

#include <cstdlib>

namespace pc {

Heap::~Heap() {
  for (auto& [block, size] : blocks_) std::free(block);
}

void* Heap::Allocate(size_t size) {
  if (size > capacity_ - used_) return nullptr;
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) return nullptr;
  blocks_.emplace(block, size);
  used_ += size;
  return block;
}

void Heap::Release(void* block) {
  auto it = blocks_.find(block);
  if (it == blocks_.end()) return;
  used_ -= it->second;
  std::free(it->first);
  blocks_.erase(it);
}

}  // namespace pc
