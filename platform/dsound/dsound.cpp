/*
 * Implements DirectSoundCreate and its sound objects on top of one shared Output, which owns the
 * device and its voices. The DirectSound object lends the Output to its buffers; a SoundBuffer
 * keeps the bytes and the start position, and its address is the key of its voice there. A buffer
 * holds a reference on its DirectSound, so the Output is closed only after the last buffer is
 * gone. Samples are written into the buffer's memory between Lock and Unlock and reach the voice
 * at Unlock, or at the Play that makes it.
 */
#include "platform/dsound.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "platform/com.h"
#include "platform/dsound/output.h"
#include "platform/native/native.h"

namespace {

// Accepted but without effect: CreateSoundBuffer only tests this mask and stores no flags, while a
// flag outside it makes the creation fail.
constexpr DWORD kSupportedBufferFlags = DSBCAPS_STATIC | DSBCAPS_STICKYFOCUS | DSBCAPS_GLOBALFOCUS;

HRESULT result(bool succeeded) { return succeeded ? DS_OK : DSERR_GENERIC; }

// The block size must match the frame exactly, as the buffer later divides by it to cut positions
// and lengths to whole frames: 16-bit stereo needs 2 * 16 / 8 = 4.
bool FormatSupported(const WAVEFORMATEX& format) {
    return format.wFormatTag == WAVE_FORMAT_PCM && format.nSamplesPerSec >= DSBFREQUENCY_MIN &&
           format.nSamplesPerSec <= DSBFREQUENCY_MAX &&
           format.nBlockAlign == format.nChannels * format.wBitsPerSample / 8 &&
           platform::native::AudioFormatSupported(format.nChannels, format.wBitsPerSample);
}

// How long a play waits for the device, and the close for its end: a sound
// server that accepts a connection and never answers must hold up neither the
// window, nor the animation, nor the close. The close gives up an open that
// waits on the server, so it waits this long only on a device that is stuck
// inside OpenAL Soft; a device closes in a few milliseconds.
constexpr auto kOpenWait = std::chrono::milliseconds(200);
constexpr auto kCloseWait = std::chrono::milliseconds(100);

using platform::dsound::Output;

class DirectSound final : public platform::RefCounted<IDirectSound> {
public:
    explicit DirectSound(std::shared_ptr<Output> output) : m_output(std::move(output)) {}
    // The Output may outlive this object: when the wait runs out, the thread still holds its own
    // share and finishes alone.
    ~DirectSound() override { m_output->Close(kCloseWait); }

    Output& output() const { return *m_output; }

    HRESULT SetCooperativeLevel(HWND, DWORD level) override {
        return level >= DSSCL_NORMAL && level <= DSSCL_WRITEPRIMARY ? DS_OK : DSERR_INVALIDPARAM;
    }
    HRESULT CreateSoundBuffer(const DSBUFFERDESC* description, IDirectSoundBuffer** buffer, void* outer) override;

private:
    std::shared_ptr<Output> m_output;
};

// The buffer's bytes live here; the output's voice for it, made at a play, gets
// a copy of the whole frames then and at each Unlock while it lasts. While the
// voice is not playing, m_position is where Play starts.
class SoundBuffer final : public platform::RefCounted<IDirectSoundBuffer> {
public:
    SoundBuffer(DirectSound& owner, const WAVEFORMATEX& format, std::unique_ptr<BYTE[]> bytes, DWORD size)
        : m_owner(owner), m_format(format), m_bytes(std::move(bytes)), m_size(size) {
        m_owner.AddRef();
    }
    ~SoundBuffer() override {
        // The voice goes first, because output() reaches through m_owner and the Release may
        // destroy the DirectSound.
        output().Forget(this);
        m_owner.Release();
    }

    HRESULT GetStatus(DWORD* status) override {
        if (!status) return DSERR_INVALIDPARAM;
        *status = (output().Lost() ? DSBSTATUS_BUFFERLOST : 0) | (output().Playing(this) ? DSBSTATUS_PLAYING : 0);
        return DS_OK;
    }

    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override {
        if (reserved || priority || (flags & ~DSBPLAY_LOOPING)) return DSERR_INVALIDPARAM;
        const bool wasPlaying = output().Playing(this);
        const platform::dsound::VoiceSamples samples{m_format.nChannels, m_format.wBitsPerSample,
                                                     static_cast<int>(m_format.nSamplesPerSec), m_bytes.get(),
                                                     PlayableBytes()};
        switch (output().Play(this, samples, (flags & DSBPLAY_LOOPING) != 0, m_position, kOpenWait)) {
            case platform::dsound::PlayResult::Playing: break;
            case platform::dsound::PlayResult::NoDevice: return DSERR_NODRIVER;
            case platform::dsound::PlayResult::Lost: return DSERR_BUFFERLOST;
            case platform::dsound::PlayResult::Failed: return DSERR_GENERIC;
        }
        // A failed play has returned by now and keeps its start position for the next try. After a
        // Stop at byte 400, this play starts at 400 and one made after its end starts at 0.
        if (!wasPlaying) m_position = 0;  // where a single play that reaches the end leaves it
        return DS_OK;
    }

    HRESULT Stop() override {
        // A buffer that was not playing yields nothing, so a position set earlier survives a
        // second Stop.
        if (const std::optional<std::size_t> reached = output().Stop(this)) m_position = static_cast<DWORD>(*reached);
        return DS_OK;
    }

    HRESULT SetCurrentPosition(DWORD position) override {
        if (position >= m_size) return DSERR_INVALIDPARAM;
        // With 4-byte frames, position 1003 becomes 1000. In a buffer of 1002 bytes, 1001 also
        // becomes 1000, which is where the whole frames end, so the next line makes it 0.
        m_position = position / m_format.nBlockAlign * m_format.nBlockAlign;
        if (m_position >= PlayableBytes()) m_position = 0;  // a partial last frame wraps round
        return result(output().Seek(this, m_position));
    }

    HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* firstPart, DWORD* firstBytes, LPVOID* secondPart,
                 DWORD* secondBytes, DWORD flags) override {
        if (flags || !firstPart || !firstBytes || offset >= m_size || bytes == 0 || bytes > m_size)
            return DSERR_INVALIDPARAM;
        // A range past the end continues at the start: in a 1000-byte buffer, offset 900 and 300
        // bytes give 100 at the end and 200 at the start. As bytes is at most m_size, the parts
        // cannot overlap.
        const DWORD first = std::min(bytes, m_size - offset);
        const DWORD second = bytes - first;
        if (second && (!secondPart || !secondBytes)) return DSERR_INVALIDPARAM;
        if (m_lock.first) return DSERR_INVALIDCALL;
        if (output().Lost()) return DSERR_BUFFERLOST;
        m_lock = {m_bytes.get() + offset, first, second ? m_bytes.get() : nullptr, second};
        *firstPart = m_lock.first;
        *firstBytes = first;
        if (secondPart) *secondPart = m_lock.second;
        if (secondBytes) *secondBytes = second;
        return DS_OK;
    }

    HRESULT Unlock(LPVOID firstPart, DWORD firstBytes, LPVOID secondPart, DWORD secondBytes) override {
        if (!m_lock.first) return DSERR_INVALIDCALL;
        // Counts below the locked ones are accepted but do not narrow the upload, which takes all
        // whole frames. A mismatch leaves the lock in force.
        if (firstPart != m_lock.first || firstBytes > m_lock.firstBytes || secondBytes > m_lock.secondBytes ||
            (secondBytes && secondPart != m_lock.second))
            return DSERR_INVALIDPARAM;
        // Cleared before the upload, so the buffer is unlocked even when Replace fails.
        m_lock = {};
        return result(output().Replace(this, m_bytes.get(), PlayableBytes()));  // a playing buffer goes on
    }

private:
    struct LockedRegions {
        BYTE* first = nullptr;
        DWORD firstBytes = 0;
        BYTE* second = nullptr;
        DWORD secondBytes = 0;
    };

    Output& output() const { return m_owner.output(); }
    DWORD PlayableBytes() const { return m_size / m_format.nBlockAlign * m_format.nBlockAlign; }

    DirectSound& m_owner;
    const WAVEFORMATEX m_format;
    const std::unique_ptr<BYTE[]> m_bytes;
    const DWORD m_size;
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
    // Silence: 8-bit PCM is unsigned with its midpoint at 0x80, wider samples are signed around 0.
    std::memset(bytes.get(), format.wBitsPerSample == 8 ? 0x80 : 0, size);
    auto* created = new (std::nothrow) SoundBuffer(*this, format, std::move(bytes), size);
    if (!created) return DSERR_OUTOFMEMORY;
    *buffer = created;
    return DS_OK;
}

}  // namespace

HRESULT DirectSoundCreate(const GUID* device, IDirectSound** directSound, void* outer) {
    if (!directSound) return DSERR_INVALIDPARAM;
    *directSound = nullptr;
    if (device || outer) return DSERR_INVALIDPARAM;
    // This starts the thread but opens no device, so creation succeeds without one and the lack
    // shows at Play.
    std::shared_ptr<Output> output = Output::Open();
    auto* created = new (std::nothrow) DirectSound(output);
    if (!created) {
        // The detached thread holds its own share and would otherwise wait forever; a zero wait
        // tells it to end without staying for it.
        output->Close(std::chrono::milliseconds(0));
        return DSERR_OUTOFMEMORY;
    }
    *directSound = created;
    return DS_OK;
}
