// Starting and closing the audio output, the sound thread that wakes every 50 ms, and the poll
// that refills the part of the looping buffer playback has left behind.
#include <chrono>
#include <cstring>

#include "core/log.h"
#include "core/options.h"
#include "sound/mix.h"

namespace vexa::sound {
namespace {

// Keeps a looping output buffer supplied with mixed sound. sound_start opens the device, creates
// and clears the buffer, starts playback and then, if run_thread is set, the thread that calls
// sound_poll. Each poll asks where playback stands, and fill_buffer mixes new sound into the
// stretch from write_cursor up to that point, which will be heard on the next pass. Device errors
// end a poll early and are reported once until the device recovers. sound_close joins the thread
// before it touches the device, since the two share the output state without a lock.
constexpr int kPollIntervalMs = 50;
constexpr int kDelayReportMs = 100;
// Cursors are kept at multiples of this many bytes, which is four stereo frames, so a fill never
// begins or ends inside a frame.
constexpr int kCursorGrain = 16;
constexpr int kMinFillDivisor = 10;  // fills below a tenth of the buffer wait for the next poll

struct ErrorName {
  long code;
  const char* text;
};
constexpr ErrorName kErrorNames[] = {
    {platform::kAudioOk, "OK"},
    {platform::kAudioUnsupported, "unsupported"},
    {platform::kAudioNoInterface, "unsupported interface"},
    {platform::kAudioGeneric, "generic"},
    {platform::kAudioNoAggregation, "aggregation not supported"},
    {platform::kAudioOutOfMemory, "out of memory"},
    {platform::kAudioInvalidParameter, "invalid parameter"},
    {platform::kAudioAllocated, "used by another application"},
    {platform::kAudioControlUnavailable, "control unavailable"},
    {platform::kAudioInvalidCall, "invalid call"},
    {platform::kAudioPriorityNeeded, "priority level required"},
    {platform::kAudioBadFormat, "unsupported wave format"},
    {platform::kAudioNoDriver, "no available sound driver"},
    {platform::kAudioBufferLost, "buffer lost"},
    {platform::kAudioOtherAppHasPriority, "other application has priority"},
    {platform::kAudioUninitialized, "not initialized"},
};

// The 32-bit count wraps after about 49 days; sound_poll uses only differences, which survive the
// wrap.
std::uint32_t now_ms() {
  auto t = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(t).count());
}

void clear_buffer(Mixer& mixer) {
  platform::AudioLock parts;
  if (mixer.output->lock(0, mixer.buffer_size, parts) == platform::kAudioOk) {
    if (parts.part1) std::memset(parts.part1, 0, static_cast<std::size_t>(parts.bytes1));
    if (parts.part2) std::memset(parts.part2, 0, static_cast<std::size_t>(parts.bytes2));
    mixer.output->unlock(parts);
  } else {
    core::log_printf(0, "Cannot clear sound buffer.\n");
  }
  // Forgets the old cursor even if the lock failed, so the next fill places it afresh from the
  // play position.
  mixer.write_cursor = -1;
}

// Mixes the part already played. With size 16000, no cursor yet and playback at 100, p is 96 and
// the cursor starts half a buffer ahead at 8096. The amount is 96 - 8096 + 16000 = 8000, which
// runs over the end of the buffer, and the cursor finishes at 96, just behind playback.
void fill_buffer(Mixer& mixer, int play_position) {
  int size = mixer.buffer_size;
  if (size <= 0) return;
  int p = play_position - play_position % kCursorGrain;
  if (mixer.write_cursor < 0) {
    int c = (play_position + size / 2) % size;
    mixer.write_cursor = c - c % kCursorGrain;
  }
  int amount = p - mixer.write_cursor;
  if (amount < 0) amount += size;
  // The cursor stays put, so the skipped stretch is added to the next poll's amount. A 16000-byte
  // buffer waits for at least 1600 bytes.
  if (amount < size / kMinFillDivisor) return;
  platform::AudioLock parts;
  // A failed lock leaves the cursor alone too, and the next poll tries the same stretch again.
  if (mixer.output->lock(mixer.write_cursor, amount, parts) != platform::kAudioOk) return;
  mix_region(mixer, parts.part1, parts.bytes1);
  if (parts.part2) mix_region(mixer, parts.part2, parts.bytes2);
  mixer.write_cursor = (mixer.write_cursor + amount) % size;
  mixer.output->unlock(parts);
}

void sound_thread(Mixer& mixer) {
  std::unique_lock<std::mutex> lock(mixer.wake_mutex);
  while (!mixer.stop_thread) {
    // The mutex is released while polling, so stop_sound_thread can set its flag without waiting
    // for a mix to finish.
    lock.unlock();
    sound_poll(mixer, now_ms());
    lock.lock();
    // The predicate ends the wait at once when a stop is requested and ignores spurious wake-ups.
    mixer.wake.wait_for(lock, std::chrono::milliseconds(kPollIntervalMs), [&] { return mixer.stop_thread; });
  }
  core::log_printf(0, "Closing sound thread.\n");
}

// Sets the flag under the mutex so the notification cannot fall between the thread's check and its
// sleep. It does nothing more when no thread was started. It must not run on the sound thread,
// which cannot join itself.
void stop_sound_thread(Mixer& mixer) {
  {
    std::lock_guard<std::mutex> guard(mixer.wake_mutex);
    mixer.stop_thread = true;
  }
  mixer.wake.notify_all();
  if (mixer.thread.joinable()) mixer.thread.join();
}

}  // namespace

// Returns either a constant text or unknown_buffer, so the caller's buffer must live as long as
// the result is used.
const char* audio_error_name(long code, char* unknown_buffer, int size) {
  for (const ErrorName& e : kErrorNames)
    if (e.code == code) return e.text;
  // Codes are 32-bit results: a negative one prints as its 32-bit pattern.
  std::snprintf(unknown_buffer, static_cast<std::size_t>(size), "unknown error- %lx",
                static_cast<unsigned long>(static_cast<std::uint32_t>(code)));
  return unknown_buffer;
}

void report_ds_error(const char* text, long code, bool on_screen) {
  char unknown[64];
  const char* name = audio_error_name(code, unknown, sizeof unknown);
  if (on_screen)
    core::screen_message("%s (%s).\n", text, name);
  else
    core::log_printf(2, "%s (%s).\n", text, name);
}

// Returns 1 when output is running and 0 on failure. A call while an output exists also returns 0
// and leaves that output as it is.
int sound_start(Mixer& mixer, std::unique_ptr<platform::AudioOutput> device, const core::Options& options) {
  if (mixer.output) return 0;
  mixer.output = std::move(device);
  mixer.loglevel = options.loglevel;
  mixer_set_normalize(mixer, options.normalize_sample != 0);
  // Shared exit for any step: sound_close copes with a null output and with no thread, so it can
  // undo a start that got only part of the way.
  auto fail = [&](const char* step, long code) {
    report_ds_error(step, code, true);
    sound_close(mixer);
    core::log_printf(0, "Sound is OFF.\n");
    return 0;
  };
  auto step = [&](const char* name, long code) {
    if (code == platform::kAudioOk) core::log_printf(0, "%s OK.\n", name);
    return code == platform::kAudioOk;
  };
  if (!mixer.output) return fail("DirectSound:", platform::kAudioNoDriver);
  long r = mixer.output->create_device();
  if (!step("DirectSound:", r)) return fail("DirectSound:", r);
  step("SoundCooperativeLevel:", platform::kAudioOk);  // exclusive use needs no call here
  platform::AudioBufferFormat format;
  r = mixer.output->create_buffer(format);
  if (!step("Primary sound buffer:", r)) return fail("Primary sound buffer:", r);
  step("Setting sound format:", platform::kAudioOk);
  core::log_printf(0, "Volume=%d\n", mixer.output->volume());
  mixer.buffer_size = mixer.output->buffer_size();
  core::log_printf(0, "Buffer size=%d\n", mixer.buffer_size);
  // The cursor wraps modulo the buffer size, so the size must be a multiple of the grain. With
  // 1000 bytes, 992 + 16 would wrap to 8 and lose the alignment.
  if (mixer.buffer_size <= 0 || mixer.buffer_size % kCursorGrain != 0)
    return fail("Primary sound buffer:", platform::kAudioBadFormat);
  clear_buffer(mixer);
  r = mixer.output->play();
  if (!step("Playing primary buffer:", r)) return fail("Playing primary buffer:", r);
  mixer.error_reported = false;
  // A zero counter keeps the first poll from reporting a delay against an old last_poll_ms.
  mixer.poll_counter = 0;
  mixer.alternating = 1;
  if (mixer.run_thread) {
    {
      std::lock_guard<std::mutex> guard(mixer.wake_mutex);
      // A previous sound_close left this flag set; without the reset a new thread would end at
      // once.
      mixer.stop_thread = false;
    }
    try {
      mixer.thread = std::thread(sound_thread, std::ref(mixer));
    } catch (const std::system_error&) {
      return fail("Creating thread:", platform::kAudioGeneric);
    }
  }
  step("Creating thread:", platform::kAudioOk);
  reset_mixer(mixer);
  return 1;
}

// Can be called again after closing: with no output left it only resets state. The result of each
// release step is reported, success included.
void sound_close(Mixer& mixer) {
  stop_sound_thread(mixer);
  mixer.sound_available = false;
  mixer.buffer_size = 0;
  if (mixer.output) {
    core::log_printf(0, "Closing DirectSound\n");
    report_ds_error("Stop", mixer.output->stop(), true);
    report_ds_error("buffer release", mixer.output->release_buffer(), true);
    report_ds_error("DS release", mixer.output->release_device(), true);
    mixer.output.reset();
  }
}

void sound_poll(Mixer& mixer, std::uint32_t now) {
  if (!mixer.output || mixer.buffer_size <= 0) return;
  bool on_screen = mixer.loglevel >= 3;
  int position = 0;
  long r = mixer.output->play_position(position);
  // A restored buffer has lost its contents and its playback, so it is cleared, restarted and
  // asked for its position again.
  if (r == platform::kAudioBufferLost && mixer.output->restore() == platform::kAudioOk) {
    clear_buffer(mixer);
    mixer.output->play();
    r = mixer.output->play_position(position);
  }
  // The exchange runs only after a good position read, so a clear request stays pending while the
  // device is failing.
  if (r == platform::kAudioOk && mixer.clear_pending.exchange(false)) clear_buffer(mixer);
  // An out-of-range position would break the cursor arithmetic in fill_buffer, so it is handled
  // like a device error.
  if (r == platform::kAudioOk && (position < 0 || position >= mixer.buffer_size)) r = platform::kAudioInvalidCall;
  if (r != platform::kAudioOk) {
    if (!mixer.error_reported) report_ds_error("GetSoundBufPos:", r, on_screen);
    mixer.error_reported = true;
    return;
  }
  if (mixer.error_reported) {
    if (on_screen)
      core::screen_message("GetSoundBufPos: OK\n");
    else
      core::log_printf(2, "GetSoundBufPos: OK\n");
    mixer.error_reported = false;
    mixer.alternating = 1;
  }
  // Unsigned subtraction stays right across the wrap: now 20 and last 4294967290 give 26.
  std::uint32_t elapsed = now - mixer.last_poll_ms;
  if (mixer.poll_counter > 0 && elapsed > static_cast<std::uint32_t>(kDelayReportMs))
    core::log_printf(0, "sound write delay: elapsed= %d, low=%d, pos=%d, counter=%i\n", static_cast<int>(elapsed),
                     mixer.alternating, position, static_cast<int>(mixer.poll_counter));
  fill_buffer(mixer, position);
  mixer.alternating ^= 1;
  mixer.poll_counter += 1;
  mixer.last_poll_ms = now;
}

}  // namespace vexa::sound
