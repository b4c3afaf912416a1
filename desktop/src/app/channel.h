// The result channel: unbounded, many senders, one receiver. A send after the receiver is gone
// is dropped; the receiver never blocks.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace veltra {

namespace detail {
template <class T>
struct ChannelState {
  std::mutex lock;
  std::deque<T> queue;
  bool receiver_gone = false;
};
}  // namespace detail

template <class T>
class Sender {
 public:
  Sender() = default;
  explicit Sender(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {}

  // False when the receiver no longer exists; the message is then dropped.
  bool send(T message) const {
    if (!state_) return false;
    std::lock_guard guard(state_->lock);
    if (state_->receiver_gone) return false;
    state_->queue.push_back(std::move(message));
    return true;
  }

 private:
  std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T>
class Receiver {
 public:
  Receiver() = default;
  explicit Receiver(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {}
  Receiver(Receiver&&) noexcept = default;
  Receiver& operator=(Receiver&& other) noexcept {
    close();
    state_ = std::move(other.state_);
    return *this;
  }
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;
  ~Receiver() { close(); }

  // The oldest waiting message, or nothing when none waits.
  std::optional<T> try_receive() {
    if (!state_) return std::nullopt;
    std::lock_guard guard(state_->lock);
    if (state_->queue.empty()) return std::nullopt;
    T message = std::move(state_->queue.front());
    state_->queue.pop_front();
    return message;
  }

 private:
  void close() {
    if (!state_) return;
    std::lock_guard guard(state_->lock);
    state_->receiver_gone = true;
    state_->queue.clear();
  }
  std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T>
std::pair<Sender<T>, Receiver<T>> make_channel() {
  auto state = std::make_shared<detail::ChannelState<T>>();
  return {Sender<T>(state), Receiver<T>(state)};
}

}  // namespace veltra
