/*
 * Plays PCM sound through OpenAL behind the DirectSound interfaces. DirectSoundCreate opens the
 * default output with one context and gives both to a DirectSound object, whose CreateSoundBuffer
 * wraps a silent byte array, an OpenAL buffer and a source in a SoundBuffer. Callers write into
 * that array between Lock and Unlock, and Unlock uploads it, so writes made outside a lock stay
 * unheard until the next upload. Each sound buffer holds a reference to its device object, which
 * keeps the context alive until the buffer's OpenAL names are deleted. Source calls act on the
 * thread's current context, so the methods making them first switch to the owner's.
 */
#include "platform/dsound.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

namespace {

// CreateSoundBuffer refuses a description with a bit outside this mask, so an unsupported request
// fails instead of being silently dropped.
constexpr DWORD kSupportedBufferFlags = DSBCAPS_STATIC | DSBCAPS_STICKYFOCUS | DSBCAPS_GLOBALFOCUS;

using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// The clock prints nothing, yet OpenAL Soft logs its errors and alsa-lib, which
// it loads, reports a missing sound card on stderr. Both are hushed before the
// first OpenAL call; a log level the user set is kept.
void HushSoundLibraries() {
    // Threads that arrive during the first call wait here until it is done, so none of them
    // reaches OpenAL before the settings are in place.
    static std::once_flag once;
    std::call_once(once, [] {
        // The final 0 tells setenv to leave an existing value alone.
        setenv("ALSOFT_LOGLEVEL", "0", 0);
        // Stays loaded: OpenAL Soft uses the same library.
        if (void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL)) {
            // dlsym gives null when the library lacks the function, hence the check before the
            // call.
            auto setHandler = reinterpret_cast<int (*)(AlsaErrorHandler)>(dlsym(alsa, "snd_lib_error_set_handler"));
            if (setHandler) setHandler(IgnoreAlsaError);
        }
    });
}

// Makes a device's context this thread's current one for the scope, so that
// several devices and threads never disturb each other.
class ContextScope {
public:
    // The old context must be read before the new one is set. It may be null, and setting null
    // again on exit leaves the thread without a context of its own, as before.
    explicit ContextScope(ALCcontext* context) : m_previous(alcGetThreadContext()) { alcSetThreadContext(context); }
    ~ContextScope() { alcSetThreadContext(m_previous); }
    // A copy would restore the previous context a second time, at the wrong moment.
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    ALCcontext* m_previous;
};

// alGetError returns the recorded error and clears it, so one call at the end of a method covers
// the whole run of AL calls before it. The right context must still be current.
HRESULT OpenALResult() { return alGetError() == AL_NO_ERROR ? DS_OK : DSERR_GENERIC; }

// The count starts at 1, which is the creator's reference. The destructor is virtual through the
// interface, so deleting here also runs the derived class's clean-up.
template <class Interface>
class RefCounted : public Interface {
public:
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override {
        // The new count is kept in a local because the member is gone once the object has deleted
        // itself.
        const ULONG left = --m_references;
        if (left == 0) delete this;
        return left;
    }

private:
    std::atomic<ULONG> m_references{1};
};

// Gives AL_NONE for whatever cannot be played. 16-bit stereo needs a block of 2 * 16 / 8 = 4
// bytes. 12-bit mono with a block of 1 passes that test, as 12 / 8 rounds down to 1, but matches
// no pair below. Zero channels fail likewise, so an accepted format has a block size above 0 and
// the divisions by it in SoundBuffer are sound.
ALenum OpenALFormat(const WAVEFORMATEX& format) {
    if (format.wFormatTag != WAVE_FORMAT_PCM || format.nSamplesPerSec < DSBFREQUENCY_MIN ||
        format.nSamplesPerSec > DSBFREQUENCY_MAX || format.nBlockAlign != format.nChannels * format.wBitsPerSample / 8)
        return AL_NONE;
    if (format.nChannels == 1 && format.wBitsPerSample == 8) return AL_FORMAT_MONO8;
    if (format.nChannels == 1 && format.wBitsPerSample == 16) return AL_FORMAT_MONO16;
    if (format.nChannels == 2 && format.wBitsPerSample == 8) return AL_FORMAT_STEREO8;
    if (format.nChannels == 2 && format.wBitsPerSample == 16) return AL_FORMAT_STEREO16;
    return AL_NONE;
}

// Owns the device and context it is given.
class DirectSound final : public RefCounted<IDirectSound> {
public:
    DirectSound(ALCdevice* device, ALCcontext* context) : m_device(device), m_context(context) {}
    ~DirectSound() override {
        // The context goes first, because alcCloseDevice fails while the device still has one.
        alcDestroyContext(m_context);
        alcCloseDevice(m_device);
    }

    ALCcontext* Context() const { return m_context; }
    bool Connected() const {
        // Starts as true so that a query that writes nothing counts as connected.
        ALCint connected = ALC_TRUE;
        alcGetIntegerv(m_device, ALC_CONNECTED, 1, &connected);
        return connected != ALC_FALSE;
    }

    HRESULT SetCooperativeLevel(HWND, DWORD level) override {
        // The levels are the consecutive numbers 1 to 4, so a range test covers them.
        return level >= DSSCL_NORMAL && level <= DSSCL_WRITEPRIMARY ? DS_OK : DSERR_INVALIDPARAM;
    }
    HRESULT CreateSoundBuffer(const DSBUFFERDESC* description, IDirectSoundBuffer** buffer, void* outer) override;

private:
    ALCdevice* m_device;
    ALCcontext* m_context;
};

// The buffer's bytes live here; OpenAL gets a copy of the whole frames at each
// Unlock. While the source is not playing, m_position is where Play starts.
class SoundBuffer final : public RefCounted<IDirectSoundBuffer> {
public:
    SoundBuffer(DirectSound& owner, const WAVEFORMATEX& format, std::unique_ptr<BYTE[]> bytes, DWORD size)
        : m_owner(owner), m_format(OpenALFormat(format)), m_rate(static_cast<ALsizei>(format.nSamplesPerSec)),
          m_blockAlign(format.nBlockAlign), m_bytes(std::move(bytes)), m_size(size) {
        m_owner.AddRef();
    }
    ~SoundBuffer() override {
        {
            // This inner block restores the thread's former context before Release, which may
            // destroy the owner's. The source is deleted before the buffer, since OpenAL refuses
            // to delete a buffer still attached to a source. A name of 0 was not made, as after a
            // failed Create.
            ContextScope scope(m_owner.Context());
            if (m_source) alDeleteSources(1, &m_source);
            if (m_buffer) alDeleteBuffers(1, &m_buffer);
        }
        m_owner.Release();
    }

    // Makes the OpenAL buffer and source and hands them the (silent) bytes.
    HRESULT Create() {
        // On failure the caller releases the object, and the destructor deletes whatever names
        // exist.
        ContextScope scope(m_owner.Context());
        alGenBuffers(1, &m_buffer);
        alGenSources(1, &m_source);
        if (alGetError() != AL_NO_ERROR) return DSERR_OUTOFMEMORY;
        // The source's position now counts from the listener, so its default of zero keeps it at
        // the listener wherever that is.
        alSourcei(m_source, AL_SOURCE_RELATIVE, AL_TRUE);
        // Stereo channels go straight to the left and right outputs.
        if (alIsExtensionPresent("AL_SOFT_direct_channels")) alSourcei(m_source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
        return Upload();
    }

    HRESULT GetStatus(DWORD* status) override {
        if (!status) return DSERR_INVALIDPARAM;
        ContextScope scope(m_owner.Context());
        *status = (m_owner.Connected() ? 0 : DSBSTATUS_BUFFERLOST) | (Playing() ? DSBSTATUS_PLAYING : 0);
        return OpenALResult();
    }

    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override {
        if (reserved || priority || (flags & ~DSBPLAY_LOOPING)) return DSERR_INVALIDPARAM;
        if (!m_owner.Connected()) return DSERR_BUFFERLOST;
        ContextScope scope(m_owner.Context());
        alSourcei(m_source, AL_LOOPING, (flags & DSBPLAY_LOOPING) ? AL_TRUE : AL_FALSE);
        // A buffer already playing just takes the new loop setting and carries on without a
        // restart.
        if (!Playing()) {
            alSourcei(m_source, AL_BYTE_OFFSET, static_cast<ALint>(m_position));
            alSourcePlay(m_source);
            m_position = 0;  // where a single play that reaches the end leaves it
        }
        return OpenALResult();
    }

    HRESULT Stop() override {
        ContextScope scope(m_owner.Context());
        if (Playing()) {
            // The offset must be read before the stop, because a stopped source reports 0. When
            // nothing plays, the stored position stays as it is.
            m_position = PlayingOffset();
            alSourceStop(m_source);
        }
        return OpenALResult();
    }

    HRESULT SetCurrentPosition(DWORD position) override {
        if (position >= m_size) return DSERR_INVALIDPARAM;
        // With 4-byte frames and a size of 10, position 7 becomes 4. Position 9 becomes 8, which
        // is where the 8 playable bytes end, so it turns into 0.
        m_position = position / m_blockAlign * m_blockAlign;
        if (m_position >= PlayableBytes()) m_position = 0;  // a partial last frame wraps round
        ContextScope scope(m_owner.Context());
        if (Playing()) alSourcei(m_source, AL_BYTE_OFFSET, static_cast<ALint>(m_position));
        return OpenALResult();
    }

    HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* firstPart, DWORD* firstBytes, LPVOID* secondPart,
                 DWORD* secondBytes, DWORD flags) override {
        if (flags || !firstPart || !firstBytes || offset >= m_size || bytes == 0 || bytes > m_size)
            return DSERR_INVALIDPARAM;
        // For a size of 1000, offset 900 and 300 bytes, the first region is the last 100 bytes and
        // the second is the 200 bytes from the start.
        const DWORD first = std::min(bytes, m_size - offset);
        const DWORD second = bytes - first;
        if (second && (!secondPart || !secondBytes)) return DSERR_INVALIDPARAM;
        if (m_lock.first) return DSERR_INVALIDCALL;
        if (!m_owner.Connected()) return DSERR_BUFFERLOST;
        m_lock = {m_bytes.get() + offset, first, second ? m_bytes.get() : nullptr, second};
        *firstPart = m_lock.first;
        *firstBytes = first;
        if (secondPart) *secondPart = m_lock.second;
        if (secondBytes) *secondBytes = second;
        return DS_OK;
    }

    HRESULT Unlock(LPVOID firstPart, DWORD firstBytes, LPVOID secondPart, DWORD secondBytes) override {
        if (!m_lock.first) return DSERR_INVALIDCALL;
        // The lengths may be shorter than those lent, but not longer. A refused call leaves the
        // lock in place, so the caller can try again with the right pointers.
        if (firstPart != m_lock.first || firstBytes > m_lock.firstBytes || secondBytes > m_lock.secondBytes ||
            (secondBytes && secondPart != m_lock.second))
            return DSERR_INVALIDPARAM;
        m_lock = {};
        return Upload();
    }

private:
    // A null first pointer means that nothing is locked.
    struct LockedRegions {
        BYTE* first = nullptr;
        DWORD firstBytes = 0;
        BYTE* second = nullptr;
        DWORD secondBytes = 0;
    };

    DWORD PlayableBytes() const { return m_size / m_blockAlign * m_blockAlign; }

    // Call with the owner's context current.
    bool Playing() const {
        ALint state = AL_STOPPED;
        alGetSourcei(m_source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }
    DWORD PlayingOffset() const {
        ALint offset = 0;
        alGetSourcei(m_source, AL_BYTE_OFFSET, &offset);
        return static_cast<DWORD>(offset);
    }

    // Hands the bytes to OpenAL; a playing buffer goes on from where it was.
    HRESULT Upload() {
        // OpenAL refuses new data for a buffer attached to a source, so the source is stopped and
        // detached, then attached again. The offset is saved beforehand because stopping loses it.
        ContextScope scope(m_owner.Context());
        const bool playing = Playing();
        const DWORD offset = playing ? PlayingOffset() : 0;
        alSourceStop(m_source);
        alSourcei(m_source, AL_BUFFER, 0);
        alBufferData(m_buffer, m_format, m_bytes.get(), static_cast<ALsizei>(PlayableBytes()), m_rate);
        alSourcei(m_source, AL_BUFFER, static_cast<ALint>(m_buffer));
        if (playing) {
            alSourcei(m_source, AL_BYTE_OFFSET, static_cast<ALint>(offset));
            alSourcePlay(m_source);
        }
        return OpenALResult();
    }

    DirectSound& m_owner;
    const ALenum m_format;
    const ALsizei m_rate;
    const DWORD m_blockAlign;
    // The array is not replaced during the object's life, so pointers lent by Lock stay valid
    // until the buffer is freed.
    const std::unique_ptr<BYTE[]> m_bytes;
    const DWORD m_size;
    ALuint m_buffer = 0;
    ALuint m_source = 0;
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
    if (OpenALFormat(format) == AL_NONE) return DSERR_BADFORMAT;

    const DWORD size = description->dwBufferBytes;
    std::unique_ptr<BYTE[]> bytes(new (std::nothrow) BYTE[size]);
    if (!bytes) return DSERR_OUTOFMEMORY;
    // 8-bit PCM is unsigned with its midpoint at 0x80, while 16-bit PCM is signed around 0.
    std::memset(bytes.get(), format.wBitsPerSample == 8 ? 0x80 : 0, size);
    auto* created = new (std::nothrow) SoundBuffer(*this, format, std::move(bytes), size);
    if (!created) return DSERR_OUTOFMEMORY;
    if (const HRESULT result = created->Create(); FAILED(result)) {
        // Drops the sole reference, which frees the bytes and the device reference too.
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
    // Must come before alcOpenDevice, which is the first OpenAL call.
    HushSoundLibraries();
    ALCdevice* alDevice = alcOpenDevice(nullptr);
    if (!alDevice) return DSERR_NODRIVER;
    ALCcontext* context = alcCreateContext(alDevice, nullptr);
    auto* created = context ? new (std::nothrow) DirectSound(alDevice, context) : nullptr;
    if (!created) {
        // No object took ownership, so both handles are undone here, context first. The null test
        // on the last line tells a missing context from a failed allocation.
        if (context) alcDestroyContext(context);
        alcCloseDevice(alDevice);
        return context ? DSERR_OUTOFMEMORY : DSERR_NODRIVER;
    }
    *directSound = created;
    return DS_OK;
}
