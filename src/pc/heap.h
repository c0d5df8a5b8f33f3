// The run time's heap: a fixed capacity, like the memory a DOS program had
// free, so that a request can fail (error 203) as it could there.
#pragma once

#include <cstddef>
#include <map>

#include "pc/front_panel.h"

namespace pc {

class Heap {
 public:
  static constexpr size_t kDefaultCapacity = kDefaultHeapCapacity;

  explicit Heap(size_t capacity = kDefaultCapacity) : capacity_(capacity) {}
  ~Heap();
  Heap(const Heap&) = delete;
  Heap& operator=(const Heap&) = delete;

  // nullptr when the request does not fit.
  void* Allocate(size_t size);
  // Returns a block; a block the heap never gave out is left alone.
  void Release(void* block);

  size_t Capacity() const { return capacity_; }
  void SetCapacity(size_t capacity) { capacity_ = capacity; }
  size_t Used() const { return used_; }
  size_t Blocks() const { return blocks_.size(); }

 private:
  size_t capacity_;
  size_t used_ = 0;
  std::map<void*, size_t> blocks_;
};

}  // namespace pc
