#include "core/audio/channel.h"

namespace velta {

namespace detail {

void MessageRing::push(const AudioMessage& m) {
  if (count_ == slots_.size()) {
    std::vector<AudioMessage> bigger(slots_.size() * 2);
    for (std::size_t i = 0; i < count_; ++i) bigger[i] = slots_[(head_ + i) % slots_.size()];
    slots_.swap(bigger);
    head_ = 0;
  }
  slots_[(head_ + count_) % slots_.size()] = m;
  ++count_;
}

AudioMessage MessageRing::pop() {
  const AudioMessage m = slots_[head_];
  head_ = (head_ + 1) % slots_.size();
  --count_;
  return m;
}

}  // namespace detail

AudioChannel make_audio_channel() {
  auto state = std::make_shared<detail::ChannelState>();
  return {std::make_unique<AudioSender>(state), std::make_unique<AudioChannelReceiver>(state)};
}

AudioSender::~AudioSender() {
  {
    std::lock_guard lock(state_->mutex);
    state_->sender_alive = false;
  }
  state_->ready.notify_all();
}

bool AudioSender::send(const AudioMessage& m) {
  {
    std::lock_guard lock(state_->mutex);
    if (!state_->receiver_alive) return false;
    state_->queue.push(m);
  }
  state_->ready.notify_one();
  return true;
}

AudioChannelReceiver::~AudioChannelReceiver() {
  std::lock_guard lock(state_->mutex);
  state_->receiver_alive = false;
  state_->queue.clear();
}

ReceiveResult AudioChannelReceiver::receive_until(AudioClockPoint deadline) {
  std::unique_lock lock(state_->mutex);
  const auto ready = [&] { return !state_->queue.empty() || !state_->sender_alive; };
  // A deadline already past is a look, not a wait (a wait would still sleep for the timer's slack).
  if (!ready() && deadline > AudioClockPoint::clock::now()) state_->ready.wait_until(lock, deadline, ready);
  ReceiveResult r;
  if (!state_->queue.empty()) {
    r.status = ReceiveStatus::Message;
    r.message = state_->queue.pop();
  } else {
    r.status = state_->sender_alive ? ReceiveStatus::Timeout : ReceiveStatus::Closed;
  }
  return r;
}

}  // namespace velta
