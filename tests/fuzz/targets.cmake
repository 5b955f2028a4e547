velomire_fuzz_target(wave_fuzz tests/fuzz/wave_fuzz.cpp sound/wave.cpp platform/mmio/mmio.cpp platform/kernel/outside_file.cpp platform/kernel/kernel.cpp)
velomire_fuzz_target(bitmap_fuzz tests/fuzz/bitmap_fuzz.cpp platform/gdi/bitmap_file.cpp)
