#include "core/audio/channel.h"

namespace velta {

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
    state_->queue.push_back(m);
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
  state_->ready.wait_until(lock, deadline, [&] { return !state_->queue.empty() || !state_->sender_alive; });
  ReceiveResult r;
  if (!state_->queue.empty()) {
    r.status = ReceiveStatus::Message;
    r.message = state_->queue.front();
    state_->queue.pop_front();
  } else {
    r.status = state_->sender_alive ? ReceiveStatus::Timeout : ReceiveStatus::Closed;
  }
  return r;
}

}  // namespace velta
