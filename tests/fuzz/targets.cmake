velomire_fuzz_target(wave_fuzz tests/fuzz/wave_fuzz.cpp sound/wave.cpp platform/mmio.cpp platform/kernel.cpp)
