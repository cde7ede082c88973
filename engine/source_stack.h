// The stages a chunk is read through, owned together: each stage may read
// through any put on before it (a watch over a read-ahead over a decoder,
// the decoders a parallel decode reads), and the chunk is read through the
// last byte source put on. Each stage lives on the heap, so its address
// holds while stages go on above it, and the stack takes them down last
// first, so that none outlives what it reads: a stage that stops a thread
// on its way out still finds the stages under it whole.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/byte_source.h"

namespace wavtwin {

class SourceStack {
 public:
  SourceStack() = default;
  // The stages above hold references into those below, and the run's held
  // bytes into the top: nothing may copy or move them from under those.
  SourceStack(const SourceStack&) = delete;
  SourceStack& operator=(const SourceStack&) = delete;
  SourceStack(SourceStack&&) = delete;
  SourceStack& operator=(SourceStack&&) = delete;
  ~SourceStack() {
    while (!stages_.empty()) stages_.pop_back();
  }

  // Makes a stage of `Stage` from `args`, which may refer to any stage put
  // on before it, and puts it on top. A byte source becomes the one that
  // the chunk is read through.
  template <typename Stage, typename... Args>
  Stage& push(Args&&... args) {
    auto owned = std::make_unique<Owned<Stage>>(std::forward<Args>(args)...);
    Stage& stage = owned->stage;
    stages_.push_back(std::move(owned));
    if constexpr (std::is_base_of_v<ByteSource, Stage>) top_ = &stage;
    return stage;
  }

  // The last byte source put on; null before the first.
  ByteSource* top() const { return top_; }

 private:
  struct Base {
    virtual ~Base() = default;
  };
  template <typename Stage>
  struct Owned final : Base {
    template <typename... Args>
    explicit Owned(Args&&... args) : stage(std::forward<Args>(args)...) {}
    Stage stage;
  };

  std::vector<std::unique_ptr<Base>> stages_;  // first put on first
  ByteSource* top_ = nullptr;                  // one of stages_, or null
};

}  // namespace wavtwin
