velomire_fuzz_target(wave_fuzz tests/fuzz/wave_fuzz.cpp sound/wave.cpp platform/mmio/mmio.cpp platform/kernel/outside_file.cpp platform/kernel/kernel.cpp platform/kernel/file_watch.cpp)
velomire_fuzz_target(bitmap_fuzz tests/fuzz/bitmap_fuzz.cpp platform/gdi/bitmap_file.cpp)
velomire_fuzz_target(picture_outline_fuzz SEEDS character_fuzz tests/fuzz/picture_outline_fuzz.cpp platform/imaging/picture_outline.cpp)
velomire_fuzz_target(character_fuzz QT_GUI tests/fuzz/character_fuzz.cpp platform/imaging/picture_file.cpp
  platform/imaging/picture_outline.cpp platform/native/picture.cpp platform/kernel/outside_file.cpp
  platform/testing/faults.cpp clock/character_strip.cpp platform/gdi/bitmap_file.cpp)
velomire_fuzz_target(settings_fuzz tests/fuzz/settings_fuzz.cpp platform/registry/registry.cpp
  platform/registry/settings_file.cpp platform/kernel/outside_file.cpp platform/kernel/whole_file.cpp)
