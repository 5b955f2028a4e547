// Audio devices and voices as a client of a PulseAudio server (PipeWire's
// PulseAudio service too). Each voice's stream exists only while it sounds,
// and is an event sound of the application: the desktop's system-sounds
// volume and mute govern it.
//
// The server is never left to fill a gap: pipewire-pulse fills an underrun
// with zero bytes, which unsigned 8-bit samples play as full negative (a
// click, and other programs' sound clipped). So every stream carries signed
// 16-bit samples, whose zero is silence, and ends as soon as it has drained.
#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "platform/native/audio/audio.h"

namespace platform::native::audio {
namespace {

// How long a server that accepted the connection has to answer.
constexpr auto kAnswerTime = std::chrono::seconds(2);
// The server's buffer ahead of what is heard: short, so a chime starts on time.
constexpr pa_usec_t kBufferAhead = 100 * PA_USEC_PER_MSEC;

// Holds the mainloop's lock for a scope. The loop's own thread holds the same lock while it runs
// callbacks, so code under a LoopLock never overlaps OnWritable or OnDrained, which take no lock
// of their own.
class LoopLock {
public:
    explicit LoopLock(pa_threaded_mainloop* loop) : m_loop(loop) { pa_threaded_mainloop_lock(loop); }
    ~LoopLock() { pa_threaded_mainloop_unlock(m_loop); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pa_threaded_mainloop* m_loop;
};

// The stream's signed 16-bit samples for a buffer's bytes, widened from
// unsigned 8-bit as a mixer would.
std::vector<std::uint8_t> StreamSamples(const void* bytes, std::size_t size, bool eightBit) {
    const auto* first = static_cast<const std::uint8_t*>(bytes);
    if (!eightBit) return {first, first + size};
    std::vector<std::uint8_t> widened(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        const auto sample = static_cast<std::uint16_t>((first[i] - 128) * 256);
        widened[2 * i] = static_cast<std::uint8_t>(sample & 0xFF);
        widened[2 * i + 1] = static_cast<std::uint8_t>(sample >> 8);
    }
    return widened;
}

class PulseVoice final : public AudioVoice {
public:
    // Positions outside are bytes of the buffer; inside, bytes of the stream,
    // `m_scale` times as many.
    PulseVoice(pa_threaded_mainloop* loop, pa_context* context, const pa_sample_spec& sampleFormat, bool eightBit)
        : m_loop(loop), m_context(context), m_sampleFormat(sampleFormat), m_eightBit(eightBit),
          m_scale(eightBit ? 2 : 1) {}
    ~PulseVoice() override {
        LoopLock lock(m_loop);
        release();
    }

    // A playing voice reads on from where it was in the new samples.
    bool Upload(const void* bytes, std::size_t size) override {
        LoopLock lock(m_loop);
        m_samples = StreamSamples(bytes, size, m_eightBit);
        return true;
    }

    bool Play(bool looping, std::size_t fromByte) override {
        LoopLock lock(m_loop);
        m_looping = looping;
        if (playing()) return true;
        release();
        return start(fromByte * m_scale);
    }

    std::size_t Stop() override {
        LoopLock lock(m_loop);
        const std::size_t reached = m_stream ? playedTo() : m_position;
        release();
        return reached / m_scale;
    }

    bool Playing() override {
        LoopLock lock(m_loop);
        return playing();
    }

    bool Seek(std::size_t byte) override {
        LoopLock lock(m_loop);
        if (!playing()) return true;
        release();
        return start(byte * m_scale);
    }

private:
    bool playing() const { return m_stream && PA_STREAM_IS_GOOD(pa_stream_get_state(m_stream)); }

    // Call with the loop locked.
    bool start(std::size_t fromByte) {
        pa_proplist* properties = pa_proplist_new();
        pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "event");
        m_stream = pa_stream_new_with_proplist(m_context, "Chime", &m_sampleFormat, nullptr, properties);
        pa_proplist_free(properties);
        if (!m_stream) return false;
        m_position = m_startByte = std::min(fromByte, m_samples.size());
        m_draining = false;
        pa_stream_set_write_callback(m_stream, OnWritable, this);
        pa_buffer_attr buffer{};
        buffer.maxlength = static_cast<std::uint32_t>(-1);
        buffer.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(kBufferAhead, &m_sampleFormat));
        buffer.prebuf = static_cast<std::uint32_t>(-1);
        buffer.minreq = static_cast<std::uint32_t>(-1);
        buffer.fragsize = static_cast<std::uint32_t>(-1);
        const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE |
                                                          PA_STREAM_ADJUST_LATENCY);
        if (pa_stream_connect_playback(m_stream, nullptr, &buffer, flags, nullptr, nullptr) < 0) {
            release();
            return false;
        }
        return true;
    }

    // Call with the loop locked.
    void release() {
        if (!m_stream) return;
        // The callback goes first, so that the loop cannot call into a voice that is being
        // destroyed.
        pa_stream_set_write_callback(m_stream, nullptr, nullptr);
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
        m_stream = nullptr;
    }

    // The byte heard now, from the server's clock of the stream.
    std::size_t playedTo() const {
        pa_usec_t heard = 0;
        // The time is unknown until the first timing data arrives; nothing counts as heard yet.
        if (pa_stream_get_time(m_stream, &heard) < 0) return m_startByte;
        // With 4000 bytes of samples, a start at 3000 and 2500 bytes heard, the sum is 5500: byte
        // 1500 when looping, else 4000. The empty check must come before the remainder, which
        // would divide by zero.
        const std::size_t reached = m_startByte + pa_usec_to_bytes(heard, &m_sampleFormat);
        if (m_samples.empty()) return 0;
        return m_looping ? reached % m_samples.size() : std::min(reached, m_samples.size());
    }

    // On the loop's thread: the server wants `wanted` more bytes.
    void feed(std::size_t wanted) {
        // One request may cross the end of a loop: at byte 900 of 1000 with 300 wanted, it writes
        // 100, wraps, writes 200 and stops at 200.
        while (wanted > 0 && !m_samples.empty() && !m_draining) {
            if (m_position >= m_samples.size()) {
                if (!m_looping) return drain();
                m_position = 0;
            }
            const std::size_t chunk = std::min(wanted, m_samples.size() - m_position);
            // With no free callback the library copies the bytes, so a later Upload may replace
            // them.
            if (pa_stream_write(m_stream, m_samples.data() + m_position, chunk, nullptr, 0, PA_SEEK_RELATIVE) < 0)
                return;
            m_position += chunk;
            wanted -= chunk;
        }
        // Catches samples that end exactly with the request, and an empty voice, for which the
        // loop above never ran.
        if (!m_looping && m_position >= m_samples.size()) drain();
    }

    // The last bytes are written: the stream plays out what it holds.
    void drain() {
        if (m_draining) return;
        m_draining = true;
        // Dropping the reference does not cancel the drain.
        if (pa_operation* operation = pa_stream_drain(m_stream, OnDrained, this)) pa_operation_unref(operation);
    }

    static void OnWritable(pa_stream*, std::size_t wanted, void* data) { static_cast<PulseVoice*>(data)->feed(wanted); }
    // The operation holds the stream, so it may go here.
    static void OnDrained(pa_stream* stream, int, void* data) {
        auto& self = *static_cast<PulseVoice*>(data);
        if (stream == self.m_stream) self.release();
    }

    pa_threaded_mainloop* const m_loop;
    pa_context* const m_context;
    const pa_sample_spec m_sampleFormat;
    const bool m_eightBit;
    const std::size_t m_scale;
    std::vector<std::uint8_t> m_samples;
    pa_stream* m_stream = nullptr;
    bool m_looping = false;
    std::size_t m_startByte = 0;  // where the stream began
    std::size_t m_position = 0;   // the next byte to write
    bool m_draining = false;
};

class PulseDevice final : public AudioDevice {
public:
    PulseDevice(pa_threaded_mainloop* loop, pa_context* context) : m_loop(loop), m_context(context) {}
    ~PulseDevice() override { Close(m_loop, m_context); }

    // Call without the lock, which stopping the thread forbids. Once the thread has stopped no
    // callback can run, so the context needs no lock, and the loop it was built on is freed last.
    // Voices hold both raw pointers and must be gone before the device.
    static void Close(pa_threaded_mainloop* loop, pa_context* context) {
        pa_threaded_mainloop_stop(loop);
        pa_context_disconnect(context);
        pa_context_unref(context);
        pa_threaded_mainloop_free(loop);
    }

    bool Connected() override {
        LoopLock lock(m_loop);
        return pa_context_get_state(m_context) == PA_CONTEXT_READY;
    }

    std::unique_ptr<AudioVoice> CreateVoice(int channels, int bitsPerSample, int samplesPerSecond) override {
        if (!AudioFormatSupported(channels, bitsPerSample)) return nullptr;
        pa_sample_spec sampleFormat{};
        sampleFormat.format = PA_SAMPLE_S16LE;
        sampleFormat.channels = static_cast<std::uint8_t>(channels);
        sampleFormat.rate = static_cast<std::uint32_t>(samplesPerSecond);
        if (!pa_sample_spec_valid(&sampleFormat)) return nullptr;
        return std::make_unique<PulseVoice>(m_loop, m_context, sampleFormat, bitsPerSample == 8);
    }

private:
    pa_threaded_mainloop* m_loop;
    pa_context* m_context;
};

pa_context* NewContext(pa_threaded_mainloop* loop) {
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, VELOMIRE_PROGRAM_NAME);
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, VELOMIRE_ICON_NAME);
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, VELOMIRE_ICON_NAME);
    pa_context* context =
        pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop), VELOMIRE_PROGRAM_NAME, properties);
    pa_proplist_free(properties);
    return context;
}

enum class Answer { Ready, Refused, Silent };

// What the server said, waiting no longer than kAnswerTime, nor once the open
// is given up.
Answer AnswerOf(pa_threaded_mainloop* loop, pa_context* context, const std::function<bool()>& givenUp) {
    const auto deadline = std::chrono::steady_clock::now() + kAnswerTime;
    while (std::chrono::steady_clock::now() < deadline && !givenUp()) {
        pa_context_state_t state;
        {
            LoopLock lock(loop);
            state = pa_context_get_state(context);
        }
        if (state == PA_CONTEXT_READY) return Answer::Ready;
        if (!PA_CONTEXT_IS_GOOD(state)) return Answer::Refused;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Answer::Silent;
}

}  // namespace

ServerDevice OpenPulseAudioDevice(const std::function<bool()>& givenUp) {
    pa_threaded_mainloop* loop = pa_threaded_mainloop_new();
    if (!loop) return {};
    pa_context* context = NewContext(loop);
    if (!context || pa_threaded_mainloop_start(loop) < 0) {
        if (context) pa_context_unref(context);
        pa_threaded_mainloop_free(loop);
        return {};
    }
    // No server is started for us: with none running the clock uses the card.
    bool connecting = false;
    {
        LoopLock lock(loop);
        connecting = pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
    }
    const Answer answer = connecting ? AnswerOf(loop, context, givenUp) : Answer::Refused;
    if (answer != Answer::Ready) {
        PulseDevice::Close(loop, context);
        return {nullptr, answer == Answer::Silent};
    }
    return {std::make_unique<PulseDevice>(loop, context), false};
}

}  // namespace platform::native::audio
