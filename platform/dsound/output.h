// The sound output under the DirectSound objects: the default device, held
// only while a buffer plays. Between chimes no stream is open on the sound
// server and no mixer runs; a play opens the device again.
//
// A thread of the output's own opens and closes the device, with bounded
// waits for those who need it, so that a sound server that accepts a
// connection and never answers holds up neither a play nor a close; a close
// gives up an open that still waits on the server. It wakes
// only while the device is open, to close it once every voice has been silent
// for a moment; the thread owns the output with its users, so a device that
// answers only after everyone gave up is still closed there.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/native/native.h"

namespace platform::dsound {

// What a voice plays: whole sample frames of PCM.
struct VoiceSamples {
    int channels = 0;
    int bitsPerSample = 0;
    int samplesPerSecond = 0;
    const void* bytes = nullptr;
    std::size_t size = 0;
};

enum class PlayResult { Playing, NoDevice, Lost, Failed };

class Output {
public:
    // Starts the thread; the device opens at the first play.
    static std::shared_ptr<Output> Open();

    // Asks the thread to close the device and end, and waits for it, at most `wait`.
    void Close(std::chrono::milliseconds wait);

    // The device was last seen gone: an open failed, or it was unplugged or
    // failed while it played.
    bool Lost();

    // Each owner (a buffer) has at most one voice, made at its play. Play opens
    // the device when it is closed, waiting at most `wait`.
    PlayResult Play(const void* owner, const VoiceSamples& samples, bool looping, std::size_t fromByte,
                    std::chrono::milliseconds wait);
    bool Playing(const void* owner);
    // Stops a playing voice; the byte it had reached, nothing when it was not playing.
    std::optional<std::size_t> Stop(const void* owner);
    // Moves a playing voice; true when there is none.
    bool Seek(const void* owner, std::size_t byte);
    // Hands a playing voice new samples, which it goes on playing where it was;
    // true when there is none.
    bool Replace(const void* owner, const void* bytes, std::size_t size);
    void Forget(const void* owner);

    // The thread's body; public for make_shared.
    void Run();

private:
    // The thread's steps, called with the lock held; they let it go while the
    // device opens or closes.
    void OpenDevice(std::unique_lock<std::mutex>& lock);
    void CloseDevice(std::unique_lock<std::mutex>& lock);
    bool AnyVoicePlaying();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_wanted = false;  // someone waits for the device
    bool m_ending = false;  // the last user is gone
    bool m_ended = false;   // the thread has closed the device for good
    bool m_lost = false;
    std::chrono::steady_clock::time_point m_lastSound{};
    std::unique_ptr<platform::native::AudioDevice> m_device;
    std::map<const void*, std::unique_ptr<platform::native::AudioVoice>> m_voices;
};

}  // namespace platform::dsound
