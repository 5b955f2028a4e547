/*
 * Runs the device on one worker thread while callers control the voices from their own threads,
 * with the shared state guarded by m_mutex. m_changed carries signals both ways: Play sets
 * m_wanted and waits for the thread to open the device, and Close sets m_ending and waits for
 * m_ended. The thread drops the lock while the device opens or closes, so the members must be
 * consistent before it lets go.
 */
#include "platform/dsound/output.h"

#include <thread>

namespace platform::dsound {
namespace {

using Clock = std::chrono::steady_clock;

// The device stays open this long after the last sound, so that what the
// server still holds plays out and the end is never cut.
constexpr auto kLinger = std::chrono::milliseconds(500);
// How often an open device's voices are looked at.
constexpr auto kCheckPeriod = std::chrono::milliseconds(100);

}  // namespace

std::shared_ptr<Output> Output::Open() {
    auto output = std::make_shared<Output>();
    std::thread([output] { output->Run(); }).detach();
    return output;
}

void Output::Close(std::chrono::milliseconds wait) {
    std::unique_lock lock(m_mutex);
    m_ending = true;
    m_changed.notify_all();
    m_changed.wait_for(lock, wait, [this] { return m_ended; });
}

bool Output::Lost() {
    std::lock_guard lock(m_mutex);
    return m_lost || (m_device && !m_device->Connected());
}

PlayResult Output::Play(const void* owner, const VoiceSamples& samples, bool looping, std::size_t fromByte,
                        std::chrono::milliseconds wait) {
    std::unique_lock lock(m_mutex);
    if (!m_device) {
        m_wanted = true;
        m_changed.notify_all();
        m_changed.wait_for(lock, wait, [this] { return m_device || !m_wanted; });
    }
    // A wait that ran out leaves m_wanted set, which gives NoDevice, and the open goes on for a
    // later play; an open that failed has cleared it, which gives Lost.
    if (!m_device) return m_wanted ? PlayResult::NoDevice : PlayResult::Lost;
    if (!m_device->Connected()) return PlayResult::Lost;
    // The lookup inserts an empty slot, which must be erased when no voice can be made: the other
    // methods call through the pointer without testing it. A voice that exists is reused and does
    // not take the samples again.
    std::unique_ptr<platform::native::AudioVoice>& voice = m_voices[owner];
    if (!voice) {
        voice = m_device->CreateVoice(samples.channels, samples.bitsPerSample, samples.samplesPerSecond);
        if (!voice || !voice->Upload(samples.bytes, samples.size)) {
            m_voices.erase(owner);
            return PlayResult::Failed;
        }
    }
    if (!voice->Play(looping, fromByte)) return PlayResult::Failed;
    m_lastSound = Clock::now();
    return PlayResult::Playing;
}

bool Output::Playing(const void* owner) {
    std::lock_guard lock(m_mutex);
    const auto found = m_voices.find(owner);
    return found != m_voices.end() && found->second->Playing();
}

std::optional<std::size_t> Output::Stop(const void* owner) {
    std::lock_guard lock(m_mutex);
    const auto found = m_voices.find(owner);
    if (found == m_voices.end() || !found->second->Playing()) return std::nullopt;
    return found->second->Stop();
}

bool Output::Seek(const void* owner, std::size_t byte) {
    std::lock_guard lock(m_mutex);
    const auto found = m_voices.find(owner);
    return found == m_voices.end() || found->second->Seek(byte);
}

bool Output::Replace(const void* owner, const void* bytes, std::size_t size) {
    std::lock_guard lock(m_mutex);
    const auto found = m_voices.find(owner);
    return found == m_voices.end() || found->second->Upload(bytes, size);
}

void Output::Forget(const void* owner) {
    std::lock_guard lock(m_mutex);
    m_voices.erase(owner);  // with the lock: the device may not close under the voice
}

bool Output::AnyVoicePlaying() {
    for (const auto& [owner, voice] : m_voices)
        if (voice->Playing()) return true;
    return false;
}

void Output::CloseDevice(std::unique_lock<std::mutex>& lock) {
    if (!m_device) return;
    m_lost = m_lost || !m_device->Connected();
    // The voices go first: they belong to the device.
    auto voices = std::move(m_voices);
    m_voices.clear();
    // From here callers see neither device nor voices, so a Play during the slow close sets
    // m_wanted, and Run opens a new device next unless it is ending.
    std::unique_ptr<platform::native::AudioDevice> device = std::move(m_device);
    lock.unlock();
    voices.clear();
    device.reset();
    lock.lock();
}

void Output::OpenDevice(std::unique_lock<std::mutex>& lock) {
    // The callback below locks m_mutex itself, so keeping the lock here would deadlock.
    lock.unlock();
    std::unique_ptr<platform::native::AudioDevice> opened = platform::native::OpenDefaultAudioDevice([this] {
        std::lock_guard ending(m_mutex);
        return m_ending;
    });
    lock.lock();
    m_device = std::move(opened);
    m_lost = !m_device;
    m_wanted = false;
    // With an old or initial time here, the thread could close the device before the waiting Play
    // has taken the lock.
    m_lastSound = Clock::now();
    m_changed.notify_all();
}

void Output::Run() {
    std::unique_lock lock(m_mutex);
    while (!m_ending) {
        if (!m_device && m_wanted) {
            OpenDevice(lock);
        } else if (!m_device) {
            m_changed.wait(lock);  // between sounds nothing wakes
        } else if (AnyVoicePlaying()) {
            m_lastSound = Clock::now();
            m_changed.wait_for(lock, kCheckPeriod);
        } else if (Clock::now() - m_lastSound >= kLinger) {
            // A voice last seen playing at 1000 ms brings the thread here at its first look from
            // 1500 ms on.
            CloseDevice(lock);
        } else {
            m_changed.wait_for(lock, kCheckPeriod);
        }
    }
    // The loop can end with the device still open. m_ended follows the closing, so a Close that
    // sees it knows the device is gone.
    CloseDevice(lock);
    m_ended = true;
    m_changed.notify_all();
}

}  // namespace platform::dsound
