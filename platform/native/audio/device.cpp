// The default output: the desktop's sound server through our own client, so
// that the chime is an event sound on its mixer, else OpenAL Soft.
#include <cstdlib>

#include "platform/native/audio/audio.h"

namespace platform::native {
namespace {

// A user who set OpenAL Soft's driver or configuration chose it.
bool openALChosen() { return std::getenv("ALSOFT_DRIVERS") || std::getenv("ALSOFT_CONF"); }

}  // namespace

bool AudioFormatSupported(int channels, int bitsPerSample) {
    return (channels == 1 || channels == 2) && (bitsPerSample == 8 || bitsPerSample == 16);
}

std::unique_ptr<AudioDevice> OpenDefaultAudioDevice(const std::function<bool()>& givenUp) {
    if (!openALChosen()) {
        audio::ServerDevice server = audio::OpenPulseAudioDevice(givenUp);
        // OpenAL Soft asks the server first, and then ALSA's default, which
        // is the server again: a minute's wait on a silent one, for nothing.
        if (server.device || server.silent) return std::move(server.device);
    }
    return givenUp() ? nullptr : audio::OpenOpenALDevice();
}

}  // namespace platform::native
