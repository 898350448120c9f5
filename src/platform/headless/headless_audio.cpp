// Headless audio output: the looping buffer lives in memory and is consumed at 44100 frames per
// second by a pacing thread (or only on pull), keeping the consumed PCM for tests to read.
#include <chrono>
#include <condition_variable>
#include <thread>

#include "platform/audio.h"

namespace vexa::platform {
namespace {

// Stands in for a sound device: create_buffer sizes the in-memory ring, and pull moves bytes from
// it into a capture list that take_captured hands over. With config_.paced set, play starts a
// thread that calls pull in step with real time; otherwise the ring advances only when a caller
// pulls. The capture has its own mutex, and whatever resets the ring for restore or release joins
// the thread first.
constexpr int kPaceIntervalMs = 5;

class HeadlessAudioOutput final : public HeadlessAudio {
 public:
  explicit HeadlessAudioOutput(const HeadlessAudioConfig& config) : config_(config) {}
  ~HeadlessAudioOutput() override {
    // The thread uses this object, and destroying a std::thread that is still joinable ends the
    // program, so it is joined first.
    stop_pacer();
  }

  long create_device() override { return config_.fail_create_device; }
  long create_buffer(const AudioBufferFormat& format) override {
    if (config_.fail_create_buffer != kAudioOk) return config_.fail_create_buffer;
    if (format.rate != kAudioRate || format.channels != kAudioChannels || format.bits != kAudioBits ||
        format.bytes <= 0 || format.bytes % kAudioBlockAlign != 0)
      return kAudioBadFormat;
    ring_.reset(format.bytes);
    return kAudioOk;
  }
  int volume() override { return 0; }
  int buffer_size() override { return static_cast<int>(ring_.bytes.size()); }

  long play() override {
    if (config_.fail_play != kAudioOk) return config_.fail_play;
    if (ring_.bytes.empty()) return kAudioUninitialized;
    // A second play while the thread exists changes nothing; assigning over a joinable std::thread
    // would terminate the program.
    if (config_.paced && !pacer_.joinable()) {
      {
        // stop_pacer leaves the flag set, so without this the new thread would leave its loop at
        // once.
        std::lock_guard<std::mutex> guard(pace_mutex_);
        pace_stop_ = false;
      }
      pacer_ = std::thread([this] { pace(); });
    }
    return kAudioOk;
  }
  long stop() override {
    stop_pacer();
    return kAudioOk;
  }
  long play_position(int& position) override {
    if (lost_) return kAudioBufferLost;
    position = ring_.position;
    return kAudioOk;
  }
  long restore() override {
    stop_pacer();
    ring_.reset(static_cast<int>(ring_.bytes.size()));
    lost_ = false;
    return kAudioOk;
  }
  long lock(int offset, int bytes, AudioLock& out) override { return ring_.lock(offset, bytes, out); }
  void unlock(const AudioLock&) override { ring_.unlock(); }
  long release_buffer() override {
    stop_pacer();
    ring_.reset(0);
    return kAudioOk;
  }
  long release_device() override { return kAudioOk; }

  void pull(int frames) override {
    if (frames <= 0) return;
    std::vector<std::uint8_t> piece(static_cast<std::size_t>(frames) * kAudioBlockAlign);
    ring_.consume(piece.data(), static_cast<int>(piece.size()));
    std::lock_guard<std::mutex> guard(capture_mutex_);
    captured_.insert(captured_.end(), piece.begin(), piece.end());
    // Over the limit the oldest bytes go: with a limit of 1000 and 1200 captured, the first 200
    // are erased.
    if (captured_.size() > config_.capture_limit)
      captured_.erase(captured_.begin(), captured_.begin() + (captured_.size() - config_.capture_limit));
  }
  std::vector<std::uint8_t> take_captured() override {
    std::lock_guard<std::mutex> guard(capture_mutex_);
    std::vector<std::uint8_t> out;
    out.swap(captured_);
    return out;
  }
  // play_position reports the loss from here on; play does not clear it, only restore does.
  void lose_buffer() override {
    stop_pacer();
    lost_ = true;
  }

 private:
  // Consumes exactly as many frames as real time allows since playback started.
  void pace() {
    auto start = std::chrono::steady_clock::now();
    long long consumed = 0;
    std::unique_lock<std::mutex> lock(pace_mutex_);
    while (!pace_stop_) {
      // An early or spurious wake does no harm, as the frame count comes from the elapsed time and
      // not from the number of wakes.
      pace_wake_.wait_for(lock, std::chrono::milliseconds(kPaceIntervalMs));
      if (pace_stop_) break;
      auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
      // Working from the running total keeps rounding from piling up: 5 ms gives 220 frames (220.5
      // cut), 10 ms gives 441, so the second step consumes 221.
      long long due = elapsed.count() * kAudioRate / 1000000;
      int frames = static_cast<int>(due - consumed);
      consumed = due;
      // Released during pull so that stop_pacer can set the flag meanwhile; its join still waits
      // for that pull to end.
      lock.unlock();
      pull(frames);
      lock.lock();
    }
  }
  void stop_pacer() {
    {
      // Setting the flag under the mutex means the thread cannot miss the notification between its
      // check and its wait.
      std::lock_guard<std::mutex> guard(pace_mutex_);
      pace_stop_ = true;
    }
    pace_wake_.notify_all();
    if (pacer_.joinable()) pacer_.join();
  }

  HeadlessAudioConfig config_;
  AudioRing ring_;
  std::atomic<bool> lost_{false};
  std::mutex capture_mutex_;
  std::vector<std::uint8_t> captured_;
  std::thread pacer_;
  std::mutex pace_mutex_;
  std::condition_variable pace_wake_;
  bool pace_stop_ = false;
};

}  // namespace

std::unique_ptr<HeadlessAudio> make_headless_audio(const HeadlessAudioConfig& config) {
  return std::make_unique<HeadlessAudioOutput>(config);
}

}  // namespace vexa::platform
