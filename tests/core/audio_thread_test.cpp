#include <gtest/gtest.h>

#include <deque>
#include <thread>

#include "core/audio/audio_thread.h"
#include "core/audio/link.h"
#include "tests/core/audio_test_util.h"

namespace velta {
namespace {

using namespace std::chrono_literals;
using testing::sound;

// Time that moves only when the loop waits.
class FakeClock : public AudioClock {
 public:
  AudioClockPoint now() const override { return t; }
  void sleep_until(AudioClockPoint until) override {
    if (until > t) t = until;
    ++sleeps;
  }
  double seconds() const { return std::chrono::duration<double>(t - AudioClockPoint{}).count(); }
  AudioClockPoint at(double s) const {
    return AudioClockPoint{} + std::chrono::duration_cast<AudioClockPoint::duration>(std::chrono::duration<double>(s));
  }
  AudioClockPoint t{};
  int sleeps = 0;
};

// Messages and a close at given times; waits until the deadline otherwise.
class ScriptedReceiver : public AudioReceiver {
 public:
  explicit ScriptedReceiver(FakeClock& c) : clock(c) {}
  struct Item {
    double at;
    std::optional<AudioMessage> message;  // none: the channel closes
  };
  ReceiveResult receive_until(AudioClockPoint deadline) override {
    ++receives;
    if (closed) return {ReceiveStatus::Closed, {}};
    if (!script.empty() && clock.at(script.front().at) <= deadline) {
      const Item item = script.front();
      script.pop_front();
      if (clock.at(item.at) > clock.t) clock.t = clock.at(item.at);
      if (!item.message) {
        closed = true;
        return {ReceiveStatus::Closed, {}};
      }
      return {ReceiveStatus::Message, *item.message};
    }
    clock.t = deadline;
    return {ReceiveStatus::Timeout, {}};
  }
  FakeClock& clock;
  std::deque<Item> script;
  bool closed = false;
  int receives = 0;
};

// A device that plays 48,000 frames a second out of a 200 ms buffer and keeps everything written to it.
struct FakeDevice {
  std::optional<std::string> id = "device-a";
  int opens = 0;
  int open_failures_left = 0;
  bool fail_padding = false;
  std::vector<std::pair<std::string, std::vector<float>>> streams;  // per open: device id, samples
};

class FakeOutput : public AudioOutput {
 public:
  FakeOutput(FakeDevice& d, FakeClock& c, std::string id) : device(d), clock(c), id_(std::move(id)), opened(c.t) {
    device.streams.push_back({id_, {}});
    index = device.streams.size() - 1;
  }
  const std::string& device_id() const override { return id_; }
  std::optional<std::uint32_t> writable_frames() override {
    if (device.fail_padding) return std::nullopt;
    const double played = std::chrono::duration<double>(clock.t - opened).count() * 48000.0;
    const double padding = std::max(0.0, static_cast<double>(written) - played);
    return static_cast<std::uint32_t>(std::max(0.0, 9600.0 - padding));
  }
  float* get_buffer(std::uint32_t frames) override {
    buffer.assign(2 * frames, -1.0f);
    return buffer.data();
  }
  bool release_buffer(std::uint32_t frames) override {
    auto& s = device.streams[index].second;
    s.insert(s.end(), buffer.begin(), buffer.begin() + 2 * frames);
    written += frames;
    return true;
  }
  FakeDevice& device;
  FakeClock& clock;
  std::string id_;
  AudioClockPoint opened;
  std::size_t index;
  std::uint64_t written = 0;
  std::vector<float> buffer;
};

class FakeBackend : public AudioBackend {
 public:
  FakeBackend(FakeDevice& d, FakeClock& c) : device(d), clock(c) {}
  std::unique_ptr<AudioOutput> open() override {
    open_times.push_back(clock.seconds());
    if (device.open_failures_left > 0) {
      --device.open_failures_left;
      return nullptr;
    }
    ++device.opens;
    return std::make_unique<FakeOutput>(device, clock, device.id.value_or(""));
  }
  std::optional<std::string> default_device_id() override { return device.id; }
  void shutdown() override { shut_down = true; }
  FakeDevice& device;
  FakeClock& clock;
  std::vector<double> open_times;
  bool shut_down = false;
};

struct LoopRun {
  FakeClock clock;
  FakeDevice device;
  std::unique_ptr<ScriptedReceiver> receiver = std::make_unique<ScriptedReceiver>(clock);
  ScriptedReceiver* script = receiver.get();
  std::shared_ptr<AudioFlags> flags = std::make_shared<AudioFlags>();
  FakeBackend backend{device, clock};

  void at(double s, const AudioSettings& settings) { script->script.push_back({s, settings_message(settings)}); }
  void event_at(double s, SoundEvent e) { script->script.push_back({s, event_message(e)}); }
  void close_at(double s) { script->script.push_back({s, std::nullopt}); }
  // Runs the thread body to its end; returns the time it ended.
  double go(const AudioSettings& first) {
    AudioThreadStart start;
    start.receiver = std::move(receiver);
    start.flags = flags;
    start.settings = first;
    audio_thread_main(std::move(start), backend, clock);
    EXPECT_TRUE(flags->ended.load());
    EXPECT_TRUE(backend.shut_down);
    return clock.seconds();
  }
};

AudioSettings off(AudioSettings s) {
  s.active = 0;
  return s;
}

TEST(AudioThread, SoundOffFadesOutWritesZerosAndEndsAfterThreeTenths) {
  LoopRun r;
  r.at(1.0, off(sound(2)));
  const double end = r.go(sound(2));
  // The master fades over 0.5 s, then 0.3 s of silence end the thread (turns are 100 ms).
  EXPECT_GE(end, 1.8);
  EXPECT_LE(end, 2.0);
  ASSERT_EQ(r.device.streams.size(), 1u);
  const auto& s = r.device.streams[0].second;
  ASSERT_GT(s.size(), 2u * 48000);
  EXPECT_GT(testing::rms(std::vector<float>(s.begin() + 2 * 24000, s.begin() + 2 * 48000)), 0.001);
  for (std::size_t i = s.size() - 2 * 4800; i < s.size(); ++i) ASSERT_EQ(s[i], 0.0f);
  EXPECT_FALSE(r.flags->failed.load());
}

TEST(AudioThread, ClosedChannelAppliesTheFadeOnceAndWaitsInsteadOfSpinning) {
  LoopRun r;
  r.close_at(2.0);
  const double end = r.go(sound(3, 2));
  // The 0.5 s fade runs to its end (a fade restarted every turn would still sound at the 0.7 s limit).
  EXPECT_GE(end, 2.5);
  EXPECT_LT(end, 2.7);
  const auto& s = r.device.streams[0].second;
  for (std::size_t i = s.size() - 200; i < s.size(); ++i) ASSERT_EQ(s[i], 0.0f);
  // After the close the loop waited in steps of at most 100 ms: a handful of turns, not thousands.
  EXPECT_GE(r.clock.sleeps, 5);
  EXPECT_LE(r.clock.sleeps, 8);
}

TEST(AudioThread, ClosedWhileSilentEndsInTheSameTurn) {
  LoopRun r;
  r.close_at(0.15);  // silent from the start, but not yet for 0.3 s
  const double end = r.go(off(sound(1)));
  EXPECT_NEAR(end, 0.15, 1e-6);
  EXPECT_EQ(r.clock.sleeps, 0);
}

TEST(AudioThread, WithoutADeviceItRetriesEverySecondAndEndsWhenSoundStops) {
  LoopRun r;
  r.device.open_failures_left = 1000;
  r.at(3.05, off(sound(1)));
  const double end = r.go(sound(1));
  EXPECT_TRUE(r.flags->failed.load());
  EXPECT_EQ(r.device.opens, 0);
  ASSERT_GE(r.backend.open_times.size(), 3u);
  for (std::size_t i = 1; i < r.backend.open_times.size(); ++i)
    EXPECT_NEAR(r.backend.open_times[i] - r.backend.open_times[i - 1], 1.0, 0.11);
  EXPECT_GE(end, 3.35);
  EXPECT_LE(end, 3.5);
}

TEST(AudioThread, ALaterOpenClearsTheFailure) {
  LoopRun r;
  r.device.open_failures_left = 2;
  r.at(4.0, off(sound(1)));
  r.go(sound(1));
  EXPECT_EQ(r.device.opens, 1);
  EXPECT_FALSE(r.flags->failed.load());
  EXPECT_NEAR(r.backend.open_times[1] - r.backend.open_times[0], 1.0, 0.11);
}

TEST(AudioThread, FollowsTheDefaultDeviceAndCarriesTheSoundOver) {
  LoopRun r;
  r.at(2.0, sound(2));  // a message to mark the time of the switch
  r.at(6.0, off(sound(2)));
  // Switch the device id just after the message arrives at 2 s.
  struct SwitchingBackend : FakeBackend {
    using FakeBackend::FakeBackend;
    std::optional<std::string> default_device_id() override {
      if (clock.seconds() >= 2.0) device.id = "device-b";
      return device.id;
    }
  } backend(r.device, r.clock);
  AudioThreadStart start;
  start.receiver = std::move(r.receiver);
  start.flags = r.flags;
  start.settings = sound(2);
  audio_thread_main(std::move(start), backend, r.clock);
  ASSERT_EQ(r.device.streams.size(), 2u);
  EXPECT_EQ(r.device.streams[1].first, "device-b");
  EXPECT_GE(backend.open_times[1], 2.0);
  EXPECT_LE(backend.open_times[1], 3.1);
  // No new fade-in on the new device: its first tenth of a second is as loud as the sound before.
  const auto& a = r.device.streams[0].second;
  const auto& b = r.device.streams[1].second;
  const double before = testing::rms(std::vector<float>(a.end() - 2 * 4800, a.end()));
  const double after = testing::rms(std::vector<float>(b.begin(), b.begin() + 2 * 4800));
  EXPECT_NEAR(after, before, 0.3 * before);
}

TEST(AudioThread, AnUnreadableDeviceIdIsNotADeviceChange) {
  LoopRun r;
  r.at(6.0, off(sound(1)));
  struct FlakyIdBackend : FakeBackend {
    using FakeBackend::FakeBackend;
    std::optional<std::string> default_device_id() override {
      const double t = clock.seconds();
      if (t < 1.5) return std::string("device-a");
      if (t < 4.5) return std::nullopt;  // the id cannot be read for a while
      return std::string("device-a");
    }
  } backend(r.device, r.clock);
  AudioThreadStart start;
  start.receiver = std::move(r.receiver);
  start.flags = r.flags;
  start.settings = sound(1);
  audio_thread_main(std::move(start), backend, r.clock);
  EXPECT_EQ(r.device.opens, 1);  // no reopening every second
}

TEST(AudioThread, AFailingStreamIsReopenedAtOnce) {
  LoopRun r;
  r.at(1.0, sound(1));
  r.at(3.0, off(sound(1)));
  struct BreakingBackend : FakeBackend {
    using FakeBackend::FakeBackend;
    std::unique_ptr<AudioOutput> open() override {
      device.fail_padding = false;
      return FakeBackend::open();
    }
  } backend(r.device, r.clock);
  // The first stream fails at 1 s (the message turn), the next one works.
  struct Failer : ScriptedReceiver {
    using ScriptedReceiver::ScriptedReceiver;
    FakeDevice* device = nullptr;
    ReceiveResult receive_until(AudioClockPoint d) override {
      ReceiveResult res = ScriptedReceiver::receive_until(d);
      if (res.status == ReceiveStatus::Message && clock.seconds() == 1.0) device->fail_padding = true;
      return res;
    }
  };
  auto failer = std::make_unique<Failer>(r.clock);
  failer->device = &r.device;
  failer->script = std::move(r.script->script);
  AudioThreadStart start;
  start.receiver = std::move(failer);
  start.flags = r.flags;
  start.settings = sound(1);
  audio_thread_main(std::move(start), backend, r.clock);
  ASSERT_EQ(backend.open_times.size(), 2u);
  EXPECT_NEAR(backend.open_times[1], 1.0, 1e-6);
}

// The link, with a starter that records what it was given.
struct Starter {
  int starts = 0;
  bool succeed = true;
  std::vector<AudioThreadStart> started;
  AudioThreadStarter fn() {
    return [this](AudioThreadStart s) {
      ++starts;
      if (!succeed) return false;
      started.push_back(std::move(s));
      return true;
    };
  }
};

TEST(AudioChannel, KeepsTheOrderPastItsFirstRoomAndALookDoesNotWait) {
  AudioChannel channel = make_audio_channel();
  AudioChannelReceiver& rx = *channel.receiver;
  const auto far = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Messages go in faster than they come out, so that the queue wraps around and grows; each carries
  // its number as the volume.
  const auto numbered = [](std::uint8_t n) {
    AudioSettings a;
    a.volume = n;
    return settings_message(a);
  };
  std::uint8_t sent = 0, received = 0;
  for (int round = 0; round < 30; ++round) {
    for (int k = 0; k < 7; ++k) ASSERT_TRUE(channel.sender->send(numbered(sent++)));
    for (int k = 0; k < 4; ++k) {
      const ReceiveResult r = rx.receive_until(far);
      ASSERT_EQ(r.status, ReceiveStatus::Message);
      ASSERT_EQ(settings_of(r.message).volume, received++);
    }
  }
  while (received != sent) ASSERT_EQ(settings_of(rx.receive_until(far).message).volume, received++);
  // Empty, a deadline already past answers at once.
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(rx.receive_until(before).status, ReceiveStatus::Timeout);
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(20));
  channel.sender.reset();
  EXPECT_EQ(rx.receive_until(far).status, ReceiveStatus::Closed);
}

TEST(AudioLink, StartsFeedsAndLetsGo) {
  Starter st;
  AudioLink link;
  sync_audio_thread(link, off(sound(1)), st.fn(), {});
  EXPECT_EQ(st.starts, 0);
  EXPECT_FALSE(link.sender);

  sync_audio_thread(link, sound(1), st.fn(), {});
  ASSERT_EQ(st.starts, 1);
  ASSERT_TRUE(link.sender);
  EXPECT_EQ(st.started[0].seed, 0x5EED2BDEu);
  EXPECT_EQ(st.started[0].settings, sound(1));
  EXPECT_EQ(st.started[0].flags, link.flags);

  // A running thread gets every settings change, in order; the last one wins.
  sync_audio_thread(link, sound(2), st.fn(), {});
  sync_audio_thread(link, off(sound(2)), st.fn(), {});
  EXPECT_EQ(st.starts, 1);
  auto& rx = *st.started[0].receiver;
  auto far = std::chrono::steady_clock::now() + 1s;
  EXPECT_EQ(settings_of(rx.receive_until(far).message), sound(2));
  EXPECT_EQ(settings_of(rx.receive_until(far).message), off(sound(2)));

  // The thread ended: with sound off the link is dropped, and the old channel is closed.
  link.flags->ended = true;
  sync_audio_thread(link, off(sound(2)), st.fn(), {});
  EXPECT_FALSE(link.sender);
  EXPECT_EQ(rx.receive_until(far).status, ReceiveStatus::Closed);

  // With sound wanted again, a fresh thread with fresh flags.
  auto old_flags = link.flags;
  sync_audio_thread(link, sound(4), st.fn(), {});
  EXPECT_EQ(st.starts, 2);
  EXPECT_NE(link.flags, old_flags);
  EXPECT_FALSE(link.flags->ended.load());
}

TEST(AudioLink, AThreadThatCannotStartCountsAsFailedAndEndedAndTheBalloonShowsOnce) {
  Starter st;
  st.succeed = false;
  AudioLink link;
  sync_audio_thread(link, sound(1), st.fn(), {});
  EXPECT_TRUE(link.sender);
  EXPECT_TRUE(link.flags->failed.load());
  EXPECT_TRUE(link.flags->ended.load());
  SoundEventSet none;
  AudioFrameOutcome o = audio_frame_step(link, none, false);
  EXPECT_TRUE(o.show_failure_balloon);
  EXPECT_TRUE(o.resync);
  EXPECT_TRUE(link.failure_shown);
  // Every following frame tries again; the balloon is not shown a second time in this run.
  sync_audio_thread(link, sound(1), st.fn(), {});
  EXPECT_EQ(st.starts, 2);
  o = audio_frame_step(link, none, false);
  EXPECT_FALSE(o.show_failure_balloon);
  EXPECT_TRUE(o.resync);
  // In the error pause the flags are not read.
  AudioLink paused;
  sync_audio_thread(paused, sound(1), st.fn(), {});
  o = audio_frame_step(paused, none, true);
  EXPECT_FALSE(o.show_failure_balloon);
  EXPECT_FALSE(o.resync);
  EXPECT_FALSE(paused.failure_shown);
}

TEST(AudioLink, FrameEventsGoOnceEachThunderFirst) {
  Starter st;
  AudioLink link;
  sync_audio_thread(link, sound(3), st.fn(), {});
  SoundEventSet ev;
  // Two monitors raise some of the same events.
  for (int monitor = 0; monitor < 2; ++monitor) {
    ev.raise(SoundEvent::FishStartled);
    ev.raise(SoundEvent::ShedLedge, monitor == 1 ? 1 : 0);
    ev.raise(SoundEvent::SnowScooped);
    ev.raise(SoundEvent::Thunder);
  }
  const AudioFrameOutcome o = audio_frame_step(link, ev, false);
  EXPECT_FALSE(o.show_failure_balloon);
  EXPECT_FALSE(o.resync);
  auto& rx = *st.started[0].receiver;
  std::vector<std::uint8_t> tags;
  for (;;) {
    const ReceiveResult r = rx.receive_until(std::chrono::steady_clock::now());
    if (r.status != ReceiveStatus::Message) break;
    tags.push_back(r.message.tag());
    if (r.message.tag() == 8) {
      EXPECT_EQ(r.message.bytes[0], 1);
    }
    for (int b = r.message.tag() == 8 ? 1 : 0; b < 11; ++b) EXPECT_EQ(r.message.bytes[b], 0);
  }
  EXPECT_EQ(tags, (std::vector<std::uint8_t>{2, 3, 8, 22}));
}

TEST(AudioLink, ARealThreadEndsByItselfAfterSoundStops) {
  // The real channel and clock with a fake device: the thread fades, falls silent and ends.
  std::vector<std::thread> threads;
  AudioLink link;
  AudioThreadStarter start = [&](AudioThreadStart s) {
    threads.emplace_back([s = std::move(s)]() mutable {
      struct RealTimeBackend : AudioBackend {
        std::unique_ptr<AudioOutput> open() override { return nullptr; }  // no device at all
        std::optional<std::string> default_device_id() override { return std::nullopt; }
      } backend;
      audio_thread_main(std::move(s), backend, steady_audio_clock());
    });
    return true;
  };
  sync_audio_thread(link, sound(1), start, {});
  std::this_thread::sleep_for(150ms);
  EXPECT_TRUE(link.flags->failed.load());
  EXPECT_FALSE(link.flags->ended.load());
  sync_audio_thread(link, off(sound(1)), start, {});
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!link.flags->ended.load() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(link.flags->ended.load());
  for (auto& t : threads) t.join();
}

}  // namespace
}  // namespace velta
