// The few loops every frame runs, in the widest vectors the processor has:
// compiled for AVX-512, AVX2 and the baseline, the widest chosen at the first
// call. (GCC's target_clones chooses through an ifunc, which runs before
// ThreadSanitizer's runtime has started and ends the program.) Body must be
// inlined to be compiled for each width, so it is declared always_inline.
#pragma once

namespace platform::native {

#if defined(__x86_64__) || defined(__i386__)
template <class Work, void (*Body)(const Work&)>
void Baseline(const Work& work) {
    Body(work);
}
template <class Work, void (*Body)(const Work&)>
[[gnu::target("avx2")]] void Avx2(const Work& work) {
    Body(work);
}
template <class Work, void (*Body)(const Work&)>
[[gnu::target("avx512f")]] void Avx512(const Work& work) {
    Body(work);
}
#endif

template <class Work, void (*Body)(const Work&)>
void InWidestVectors(const Work& work) {
#if defined(__x86_64__) || defined(__i386__)
    static const auto kernel = [] {
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx512f")) return &Avx512<Work, Body>;
        if (__builtin_cpu_supports("avx2")) return &Avx2<Work, Body>;
        return &Baseline<Work, Body>;
    }();
    kernel(work);
#else
    Body(work);  // other processors: as the compiler builds it
#endif
}

}  // namespace platform::native
