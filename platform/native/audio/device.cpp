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

std::unique_ptr<AudioDevice> OpenDefaultAudioDevice() {
    if (!openALChosen())
        if (std::unique_ptr<AudioDevice> server = audio::OpenPulseAudioDevice()) return server;
    return audio::OpenOpenALDevice();
}

}  // namespace platform::native
