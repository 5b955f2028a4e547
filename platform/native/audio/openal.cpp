// Audio devices and voices on OpenAL Soft.
#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <dlfcn.h>

#include <cstdlib>
#include <mutex>

#include "platform/native/audio/audio.h"
#include "platform/native/native.h"

namespace platform::native {
namespace {

using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Before the first OpenAL call. The clock prints nothing, yet OpenAL Soft logs
// its errors and alsa-lib, which it loads, reports a missing sound card on
// stderr: both are hushed. The chime is an event sound on the desktop's mixer,
// so its system-sounds volume and mute govern it; the sound server takes the
// stream's name, icon and role from the client's environment. What the user set
// is kept.
void PrepareSoundLibraries() {
    static std::once_flag once;
    std::call_once(once, [] {
        SetOwnVariable("ALSOFT_LOGLEVEL", "0", true);
        SetOwnVariable("PULSE_PROP_OVERRIDE",
                       "application.name='" VELOMIRE_PROGRAM_NAME "' application.icon_name='" VELOMIRE_ICON_NAME
                       "' media.role='event'",
                       true);
        // Stays loaded: OpenAL Soft uses the same library.
        if (void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL)) {
            auto setHandler = reinterpret_cast<int (*)(AlsaErrorHandler)>(dlsym(alsa, "snd_lib_error_set_handler"));
            if (setHandler) setHandler(IgnoreAlsaError);
        }
    });
}

// Makes a device's context this thread's current one for the scope, so that
// several devices and threads never disturb each other.
class ContextScope {
public:
    explicit ContextScope(ALCcontext* context) : m_previous(alcGetThreadContext()) { alcSetThreadContext(context); }
    ~ContextScope() { alcSetThreadContext(m_previous); }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    ALCcontext* m_previous;
};

bool succeeded() { return alGetError() == AL_NO_ERROR; }

ALenum alFormat(int channels, int bitsPerSample) {
    if (channels == 1) return bitsPerSample == 8 ? AL_FORMAT_MONO8 : bitsPerSample == 16 ? AL_FORMAT_MONO16 : AL_NONE;
    if (channels == 2)
        return bitsPerSample == 8 ? AL_FORMAT_STEREO8 : bitsPerSample == 16 ? AL_FORMAT_STEREO16 : AL_NONE;
    return AL_NONE;
}

class OpenALVoice final : public AudioVoice {
public:
    OpenALVoice(ALCcontext* context, ALenum format, ALsizei rate)
        : m_context(context), m_format(format), m_rate(rate) {}
    ~OpenALVoice() override {
        ContextScope scope(m_context);
        if (m_source) alDeleteSources(1, &m_source);
        if (m_buffer) alDeleteBuffers(1, &m_buffer);
    }

    bool Create() {
        ContextScope scope(m_context);
        alGenBuffers(1, &m_buffer);
        alGenSources(1, &m_source);
        if (!succeeded()) return false;
        alSourcei(m_source, AL_SOURCE_RELATIVE, AL_TRUE);
        // Stereo channels go straight to the left and right outputs.
        if (alIsExtensionPresent("AL_SOFT_direct_channels")) alSourcei(m_source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
        return succeeded();
    }

    bool Upload(const void* bytes, std::size_t size) override {
        ContextScope scope(m_context);
        const bool playing = isPlaying();
        const ALint offset = playing ? playingOffset() : 0;
        alSourceStop(m_source);
        alSourcei(m_source, AL_BUFFER, 0);
        alBufferData(m_buffer, m_format, bytes, static_cast<ALsizei>(size), m_rate);
        alSourcei(m_source, AL_BUFFER, static_cast<ALint>(m_buffer));
        if (playing) {
            alSourcei(m_source, AL_BYTE_OFFSET, offset);
            alSourcePlay(m_source);
        }
        return succeeded();
    }

    bool Play(bool looping, std::size_t fromByte) override {
        ContextScope scope(m_context);
        alSourcei(m_source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
        if (!isPlaying()) {
            alSourcei(m_source, AL_BYTE_OFFSET, static_cast<ALint>(fromByte));
            alSourcePlay(m_source);
        }
        return succeeded();
    }

    std::size_t Stop() override {
        ContextScope scope(m_context);
        const std::size_t reached = static_cast<std::size_t>(playingOffset());
        alSourceStop(m_source);
        return reached;
    }

    bool Playing() override {
        ContextScope scope(m_context);
        return isPlaying();
    }

    bool Seek(std::size_t byte) override {
        ContextScope scope(m_context);
        if (isPlaying()) alSourcei(m_source, AL_BYTE_OFFSET, static_cast<ALint>(byte));
        return succeeded();
    }

private:
    // Call with the context current.
    bool isPlaying() const {
        ALint state = AL_STOPPED;
        alGetSourcei(m_source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }
    ALint playingOffset() const {
        ALint offset = 0;
        alGetSourcei(m_source, AL_BYTE_OFFSET, &offset);
        return offset;
    }

    ALCcontext* const m_context;
    const ALenum m_format;
    const ALsizei m_rate;
    ALuint m_buffer = 0;
    ALuint m_source = 0;
};

class OpenALDevice final : public AudioDevice {
public:
    OpenALDevice(ALCdevice* device, ALCcontext* context) : m_device(device), m_context(context) {}
    ~OpenALDevice() override {
        alcDestroyContext(m_context);
        alcCloseDevice(m_device);
    }

    bool Connected() override {
        ALCint connected = ALC_TRUE;
        alcGetIntegerv(m_device, ALC_CONNECTED, 1, &connected);
        return connected != ALC_FALSE;
    }

    std::unique_ptr<AudioVoice> CreateVoice(int channels, int bitsPerSample, int samplesPerSecond) override {
        const ALenum format = alFormat(channels, bitsPerSample);
        if (format == AL_NONE) return nullptr;
        auto voice = std::make_unique<OpenALVoice>(m_context, format, static_cast<ALsizei>(samplesPerSecond));
        return voice->Create() ? std::move(voice) : nullptr;
    }

private:
    ALCdevice* m_device;
    ALCcontext* m_context;
};

}  // namespace

namespace audio {

std::unique_ptr<AudioDevice> OpenOpenALDevice() {
    PrepareSoundLibraries();
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return nullptr;
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context) {
        alcCloseDevice(device);
        return nullptr;
    }
    return std::make_unique<OpenALDevice>(device, context);
}

}  // namespace audio

}  // namespace platform::native
