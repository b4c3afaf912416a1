/*
 * Builds the shipped model lazily through one function-local slot that both public entry points
 * share. The first caller to find no published model marks the slot as building and runs the
 * loader outside the mutex, while later callers wait on the condition variable. A failed build
 * clears the flag and rethrows, so the next caller retries.
 */
#include "lib/model.h"

#include <utility>

#include "procedures/dispatch.h"

namespace veltra {

namespace detail {

std::string bundled_model_fault(std::string_view loader_message) {
  return "the bundled model data is valid: " + debug_quoted(loader_message);
}

const Model& ModelSlot::get() {
  if (const Model* m = built_.load(std::memory_order_acquire)) [[likely]]
    return *m;
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return !building_; });
  if (const Model* m = built_.load(std::memory_order_relaxed)) return *m;
  building_ = true;
  ++builds_started_;
  // The loader runs unlocked; building_ keeps every other caller waiting until it finishes or
  // throws.
  lock.unlock();
  try {
    build();
  } catch (...) {
    // Unbuilt again: a waiting caller (or the next one) runs the set-up anew.
    lock.lock();
    building_ = false;
    done_.notify_all();
    throw;
  }
  lock.lock();
  building_ = false;
  done_.notify_all();
  return *built_.load(std::memory_order_relaxed);
}

void ModelSlot::build() {
  PackLoadResult loaded = loader_();
  if (!loaded.ok()) internal_error(bundled_model_fault(loaded.message()).c_str());
  model_.emplace(std::move(loaded).model());
  model_->run = dispatch_procedure;
  // Stored last with release order, so a fast-path acquire load sees the runner already set.
  built_.store(&*model_, std::memory_order_release);
}

}  // namespace detail

namespace {

detail::ModelSlot& shipped_slot() {
  static detail::ModelSlot slot(load_pack);
  return slot;
}

}  // namespace

void init_electronics_model() { (void)shipped_slot().get(); }

const Model& electronics_engineering_model() { return shipped_slot().get(); }

}  // namespace veltra
