#pragma once
// The command channel to the audio thread: unbounded, one sender (the main thread), one receiver, messages
// in order. Dropping the sender closes it; the receiver then drains what is left and sees it closed.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "core/audio/message.h"

namespace velta {

using AudioClockPoint = std::chrono::steady_clock::time_point;

enum class ReceiveStatus { Message, Timeout, Closed };

struct ReceiveResult {
  ReceiveStatus status = ReceiveStatus::Timeout;
  AudioMessage message;
};

// What the audio thread's loop receives from; the channel's receiver, or a scripted one in tests.
class AudioReceiver {
 public:
  virtual ~AudioReceiver() = default;
  virtual ReceiveResult receive_until(AudioClockPoint deadline) = 0;
};

namespace detail {
// First in, first out, and it keeps its room: once it has held n messages, holding n again allocates
// nothing (the frames send through it every frame).
class MessageRing {
 public:
  MessageRing() : slots_(64) {}
  bool empty() const { return count_ == 0; }
  void push(const AudioMessage& m);
  AudioMessage pop();  // not empty
  void clear() { head_ = count_ = 0; }

 private:
  std::vector<AudioMessage> slots_;
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

struct ChannelState {
  std::mutex mutex;
  std::condition_variable ready;
  MessageRing queue;
  bool sender_alive = true;
  bool receiver_alive = true;
};
}  // namespace detail

class AudioSender {
 public:
  explicit AudioSender(std::shared_ptr<detail::ChannelState> s) : state_(std::move(s)) {}
  ~AudioSender();
  AudioSender(const AudioSender&) = delete;
  AudioSender& operator=(const AudioSender&) = delete;
  // False when the receiver is gone.
  bool send(const AudioMessage& m);

 private:
  std::shared_ptr<detail::ChannelState> state_;
};

class AudioChannelReceiver : public AudioReceiver {
 public:
  explicit AudioChannelReceiver(std::shared_ptr<detail::ChannelState> s) : state_(std::move(s)) {}
  ~AudioChannelReceiver() override;
  AudioChannelReceiver(const AudioChannelReceiver&) = delete;
  AudioChannelReceiver& operator=(const AudioChannelReceiver&) = delete;
  ReceiveResult receive_until(AudioClockPoint deadline) override;

 private:
  std::shared_ptr<detail::ChannelState> state_;
};

struct AudioChannel {
  std::unique_ptr<AudioSender> sender;
  std::unique_ptr<AudioChannelReceiver> receiver;
};
AudioChannel make_audio_channel();

}  // namespace velta
