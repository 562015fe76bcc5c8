// SPDX-License-Identifier: MIT
// The processor's level, read from its own feature bits. GCC's __builtin_cpu_supports reads
// them with cpuid and checks that the system saves the wide registers (xgetbv) before it
// reports AVX2 or AVX-512; it works alike on Linux and in the MinGW build, which has no
// ifunc to choose among functions at load time, so the choice is an ordinary one, made once.
#include "orbit/simd_level.h"

#include <cstdlib>
#include <cstring>

namespace {

SimdLevel detected_level()
{
#if defined(VARNOLT_X86_BUILDS) && (defined(__GNUC__) || defined(__clang__))
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("fma"))
        return SimdLevel::Avx512;
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return SimdLevel::Avx2;
    if (__builtin_cpu_supports("sse2")) return SimdLevel::Sse2;
#endif
    return SimdLevel::Generic;
}

SimdLevel level_named(const char* text, SimdLevel otherwise)
{
    if (!text) return otherwise;
    const SimdLevel levels[] = {SimdLevel::Generic, SimdLevel::Sse2, SimdLevel::Avx2, SimdLevel::Avx512};
    for (const SimdLevel level : levels)
        if (std::strcmp(text, simd_level_name(level)) == 0) return level;
    return otherwise;
}

}  // namespace

SimdLevel processor_simd_level()
{
    static const SimdLevel level = detected_level();
    return level;
}

SimdLevel chosen_simd_level()
{
    static const SimdLevel level = [] {
        const SimdLevel processor = processor_simd_level();
        const SimdLevel asked = level_named(std::getenv("VARNOLT_SIMD"), processor);
        return static_cast<int>(asked) < static_cast<int>(processor) ? asked : processor;
    }();
    return level;
}

int simd_lanes(SimdLevel level)
{
    switch (level) {
    case SimdLevel::Generic: return 1;
    case SimdLevel::Sse2: return 2;
    case SimdLevel::Avx2: return 4;
    case SimdLevel::Avx512: return 8;
    }
    return 1;
}

const char* simd_level_name(SimdLevel level)
{
    switch (level) {
    case SimdLevel::Generic: return "generic";
    case SimdLevel::Sse2: return "sse2";
    case SimdLevel::Avx2: return "avx2";
    case SimdLevel::Avx512: return "avx512";
    }
    return "generic";
}
