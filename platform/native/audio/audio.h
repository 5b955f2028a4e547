// The two ways to the sound card, behind the driver's one default device.
#pragma once

#include <memory>

#include "platform/native/native.h"

namespace platform::native::audio {

// A PulseAudio server (PipeWire's service too), where one answers; null
// otherwise.
std::unique_ptr<AudioDevice> OpenPulseAudioDevice();
// OpenAL Soft's default device (ALSA where no server runs); null when none.
std::unique_ptr<AudioDevice> OpenOpenALDevice();

}  // namespace platform::native::audio
