#include "platform/dsound.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

#include "platform/com.h"
#include "platform/native/native.h"

namespace {

constexpr DWORD kSupportedBufferFlags = DSBCAPS_STATIC | DSBCAPS_STICKYFOCUS | DSBCAPS_GLOBALFOCUS;

HRESULT result(bool succeeded) { return succeeded ? DS_OK : DSERR_GENERIC; }

bool FormatSupported(const WAVEFORMATEX& format) {
    return format.wFormatTag == WAVE_FORMAT_PCM && format.nSamplesPerSec >= DSBFREQUENCY_MIN &&
           format.nSamplesPerSec <= DSBFREQUENCY_MAX &&
           format.nBlockAlign == format.nChannels * format.wBitsPerSample / 8 &&
           platform::native::AudioFormatSupported(format.nChannels, format.wBitsPerSample);
}

// How long DirectSoundCreate waits for the device, and the close for its end: a
// sound server that accepts a connection and never answers must hold up neither
// the window nor the close.
constexpr auto kOpenWait = std::chrono::milliseconds(200);
constexpr auto kCloseWait = std::chrono::milliseconds(500);

// The default output device, opened and later closed on a thread of its own.
// The thread owns the slot with its users, so a device that answers only after
// everyone gave up is still closed there.
class DeviceSlot {
public:
    static std::shared_ptr<DeviceSlot> Open() {
        auto slot = std::make_shared<DeviceSlot>();
        std::thread([slot] { slot->Run(); }).detach();
        return slot;
    }

    // False when the open ended without a device within the wait.
    bool WaitForDevice(std::chrono::milliseconds wait) {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, wait, [this] { return m_state != State::Opening; });
        return m_state != State::NoDevice;
    }

    // Null while the device is opening, or when there is none.
    platform::native::AudioDevice* Device() {
        std::lock_guard lock(m_mutex);
        return m_state == State::Open ? m_device.get() : nullptr;
    }

    // The device is gone: it never opened, or it was unplugged or failed.
    bool Lost() {
        platform::native::AudioDevice* device = Device();
        std::lock_guard lock(m_mutex);
        return m_state == State::NoDevice || (device && !device->Connected());
    }

    // Asks the thread to close the device and waits for it, at most `wait`.
    void Close(std::chrono::milliseconds wait) {
        std::unique_lock lock(m_mutex);
        if (m_state == State::Opening || m_state == State::Open) m_state = State::Closing;
        m_changed.notify_all();
        m_changed.wait_for(lock, wait, [this] { return m_state == State::Closed || m_state == State::NoDevice; });
    }

private:
    enum class State { Opening, Open, NoDevice, Closing, Closed };

    void Run() {
        std::unique_ptr<platform::native::AudioDevice> opened = platform::native::OpenDefaultAudioDevice();
        std::unique_lock lock(m_mutex);
        if (!opened) {
            m_state = State::NoDevice;
            m_changed.notify_all();
            return;
        }
        m_device = std::move(opened);
        if (m_state == State::Opening) m_state = State::Open;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_state == State::Closing; });
        std::unique_ptr<platform::native::AudioDevice> closing = std::move(m_device);
        lock.unlock();
        closing.reset();
        lock.lock();
        m_state = State::Closed;
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    State m_state = State::Opening;
    std::unique_ptr<platform::native::AudioDevice> m_device;
};

class DirectSound final : public platform::RefCounted<IDirectSound> {
public:
    explicit DirectSound(std::shared_ptr<DeviceSlot> device) : m_device(std::move(device)) {}
    ~DirectSound() override { m_device->Close(kCloseWait); }

    platform::native::AudioDevice* Device() const { return m_device->Device(); }
    bool Lost() const { return m_device->Lost(); }

    HRESULT SetCooperativeLevel(HWND, DWORD level) override {
        return level >= DSSCL_NORMAL && level <= DSSCL_WRITEPRIMARY ? DS_OK : DSERR_INVALIDPARAM;
    }
    HRESULT CreateSoundBuffer(const DSBUFFERDESC* description, IDirectSoundBuffer** buffer, void* outer) override;

private:
    std::shared_ptr<DeviceSlot> m_device;
};

// The buffer's bytes live here; the device's voice gets a copy of the whole
// frames at each Unlock. While the voice is not playing, m_position is where
// Play starts.
class SoundBuffer final : public platform::RefCounted<IDirectSoundBuffer> {
public:
    SoundBuffer(DirectSound& owner, const WAVEFORMATEX& format, std::unique_ptr<BYTE[]> bytes, DWORD size)
        : m_owner(owner), m_format(format), m_bytes(std::move(bytes)), m_size(size) {
        m_owner.AddRef();
    }
    ~SoundBuffer() override {
        m_voice.reset();
        m_owner.Release();
    }

    // Makes the voice and hands it the (silent) bytes, or leaves that to the
    // first use after a device that is still opening has come.
    HRESULT Create() {
        if (!m_owner.Device()) return DS_OK;
        return Voice() ? DS_OK : DSERR_OUTOFMEMORY;
    }

    HRESULT GetStatus(DWORD* status) override {
        if (!status) return DSERR_INVALIDPARAM;
        platform::native::AudioVoice* voice = Voice();
        *status = (m_owner.Lost() ? DSBSTATUS_BUFFERLOST : 0) | (voice && voice->Playing() ? DSBSTATUS_PLAYING : 0);
        return DS_OK;
    }

    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override {
        if (reserved || priority || (flags & ~DSBPLAY_LOOPING)) return DSERR_INVALIDPARAM;
        if (m_owner.Lost()) return DSERR_BUFFERLOST;
        platform::native::AudioVoice* voice = Voice();
        if (!voice) return DSERR_NODRIVER;
        const bool wasPlaying = voice->Playing();
        const bool started = voice->Play((flags & DSBPLAY_LOOPING) != 0, m_position);
        if (!wasPlaying) m_position = 0;  // where a single play that reaches the end leaves it
        return result(started);
    }

    HRESULT Stop() override {
        if (m_voice && m_voice->Playing()) m_position = static_cast<DWORD>(m_voice->Stop());
        return DS_OK;
    }

    HRESULT SetCurrentPosition(DWORD position) override {
        if (position >= m_size) return DSERR_INVALIDPARAM;
        m_position = position / m_format.nBlockAlign * m_format.nBlockAlign;
        if (m_position >= PlayableBytes()) m_position = 0;  // a partial last frame wraps round
        return result(!m_voice || m_voice->Seek(m_position));
    }

    HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* firstPart, DWORD* firstBytes, LPVOID* secondPart,
                 DWORD* secondBytes, DWORD flags) override {
        if (flags || !firstPart || !firstBytes || offset >= m_size || bytes == 0 || bytes > m_size)
            return DSERR_INVALIDPARAM;
        const DWORD first = std::min(bytes, m_size - offset);
        const DWORD second = bytes - first;
        if (second && (!secondPart || !secondBytes)) return DSERR_INVALIDPARAM;
        if (m_lock.first) return DSERR_INVALIDCALL;
        if (m_owner.Lost()) return DSERR_BUFFERLOST;
        m_lock = {m_bytes.get() + offset, first, second ? m_bytes.get() : nullptr, second};
        *firstPart = m_lock.first;
        *firstBytes = first;
        if (secondPart) *secondPart = m_lock.second;
        if (secondBytes) *secondBytes = second;
        return DS_OK;
    }

    HRESULT Unlock(LPVOID firstPart, DWORD firstBytes, LPVOID secondPart, DWORD secondBytes) override {
        if (!m_lock.first) return DSERR_INVALIDCALL;
        if (firstPart != m_lock.first || firstBytes > m_lock.firstBytes || secondBytes > m_lock.secondBytes ||
            (secondBytes && secondPart != m_lock.second))
            return DSERR_INVALIDPARAM;
        m_lock = {};
        return Upload();
    }

private:
    struct LockedRegions {
        BYTE* first = nullptr;
        DWORD firstBytes = 0;
        BYTE* second = nullptr;
        DWORD secondBytes = 0;
    };

    DWORD PlayableBytes() const { return m_size / m_format.nBlockAlign * m_format.nBlockAlign; }

    // The device's voice for this buffer, made with the bytes so far once the
    // device is there; null before.
    platform::native::AudioVoice* Voice() {
        platform::native::AudioDevice* device = m_voice ? nullptr : m_owner.Device();
        if (device) {
            m_voice = device->CreateVoice(m_format.nChannels, m_format.wBitsPerSample,
                                          static_cast<int>(m_format.nSamplesPerSec));
            if (m_voice && FAILED(Upload())) m_voice.reset();
        }
        return m_voice.get();
    }

    // A playing buffer goes on from where it was.
    HRESULT Upload() { return result(!m_voice || m_voice->Upload(m_bytes.get(), PlayableBytes())); }

    DirectSound& m_owner;
    const WAVEFORMATEX m_format;
    const std::unique_ptr<BYTE[]> m_bytes;
    const DWORD m_size;
    std::unique_ptr<platform::native::AudioVoice> m_voice;
    DWORD m_position = 0;
    LockedRegions m_lock;
};

HRESULT DirectSound::CreateSoundBuffer(const DSBUFFERDESC* description, IDirectSoundBuffer** buffer, void* outer) {
    if (!buffer) return DSERR_INVALIDPARAM;
    *buffer = nullptr;
    if (!description || outer || description->dwSize != sizeof(DSBUFFERDESC) ||
        (description->dwFlags & ~kSupportedBufferFlags) || description->dwBufferBytes < DSBSIZE_MIN ||
        description->dwBufferBytes > DSBSIZE_MAX || !description->lpwfxFormat)
        return DSERR_INVALIDPARAM;
    const WAVEFORMATEX& format = *description->lpwfxFormat;
    if (!FormatSupported(format)) return DSERR_BADFORMAT;

    const DWORD size = description->dwBufferBytes;
    std::unique_ptr<BYTE[]> bytes(new (std::nothrow) BYTE[size]);
    if (!bytes) return DSERR_OUTOFMEMORY;
    std::memset(bytes.get(), format.wBitsPerSample == 8 ? 0x80 : 0, size);
    auto* created = new (std::nothrow) SoundBuffer(*this, format, std::move(bytes), size);
    if (!created) return DSERR_OUTOFMEMORY;
    if (const HRESULT result = created->Create(); FAILED(result)) {
        created->Release();
        return result;
    }
    *buffer = created;
    return DS_OK;
}

}  // namespace

HRESULT DirectSoundCreate(const GUID* device, IDirectSound** directSound, void* outer) {
    if (!directSound) return DSERR_INVALIDPARAM;
    *directSound = nullptr;
    if (device || outer) return DSERR_INVALIDPARAM;
    std::shared_ptr<DeviceSlot> opening = DeviceSlot::Open();
    if (!opening->WaitForDevice(kOpenWait)) return DSERR_NODRIVER;
    auto* created = new (std::nothrow) DirectSound(std::move(opening));
    if (!created) return DSERR_OUTOFMEMORY;
    *directSound = created;
    return DS_OK;
}
