// The shipped model, "Electronics Engineering": built from the pack stored in the program by the
// first thread that asks, then shared read-only by every thread until the process ends.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "pack/load_pack.h"
#include "pack/records.h"

namespace veltra {

// The model with its runner set to dispatch_procedure. A pack that does not load is a broken
// invariant (InternalError); the model stays unbuilt and the next call tries again.
const Model& electronics_engineering_model();

// The set-up step run once inside the once-only initialisation: load, set the runner, store.
void init_electronics_model();

namespace detail {

// A once-only slot for a model: one caller builds, callers arriving meanwhile wait, and a
// failed build leaves the slot unbuilt for the next caller. Reads after the build take no lock.
class ModelSlot {
 public:
  using Loader = PackLoadResult (*)();
  explicit ModelSlot(Loader loader) : loader_(loader) {}

  const Model& get();
  uint64_t builds_started() const { return builds_started_; }

 private:
  void build();

  Loader loader_;
  std::atomic<const Model*> built_{nullptr};
  std::mutex mutex_;
  std::condition_variable done_;
  bool building_ = false;
  uint64_t builds_started_ = 0;  // guarded by mutex_
  std::optional<Model> model_;
};

// The fatal message for a pack that does not load.
std::string bundled_model_fault(std::string_view loader_message);

}  // namespace detail

}  // namespace veltra
