velomire_fuzz_target(wave_fuzz tests/fuzz/wave_fuzz.cpp sound/wave.cpp platform/mmio.cpp platform/kernel.cpp)
velomire_fuzz_target(bitmap_fuzz tests/fuzz/bitmap_fuzz.cpp platform/bitmap_file.cpp)
