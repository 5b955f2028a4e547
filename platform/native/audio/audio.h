// The two ways to the sound card, behind the driver's one default device.
#pragma once

#include <functional>
#include <memory>

#include "platform/native/native.h"

namespace platform::native::audio {

// What a PulseAudio server (PipeWire's service too) gave: a device where one
// answers; else whether one took the connection and stayed silent (hung,
// stopped, or not waited for any longer since the open was given up).
struct ServerDevice {
    std::unique_ptr<AudioDevice> device;
    bool silent = false;
};
ServerDevice OpenPulseAudioDevice(const std::function<bool()>& givenUp);
// OpenAL Soft's default device (ALSA where no server runs); null when none.
std::unique_ptr<AudioDevice> OpenOpenALDevice();

}  // namespace platform::native::audio
