// SPDX-License-Identifier: MIT
// How many doubles this processor works on at once, for the builds of the SGP4 model's
// arithmetic that use its wider instructions (orbit/CMakeLists.txt): the single call
// (sgp4_propagate) and the batch (orbit/sgp4_batch.h) each run the build of the level chosen
// here, once, at the first ask. Nothing else of the program depends on the processor.
#pragma once

enum class SimdLevel : int {
    Generic = 0,  // one double at a time: a processor without SSE2, or one that is not x86
    Sse2 = 1,     // two doubles: every x86-64 processor
    Avx2 = 2,     // four doubles, with fused multiply-add
    Avx512 = 3,   // eight doubles (AVX-512 F, DQ and VL), with fused multiply-add
};

// the widest level that this processor and its system run and that the program was built with
SimdLevel processor_simd_level();

// The level the model uses: the processor's, or a lower one that the environment variable
// VARNOLT_SIMD names ("generic", "sse2", "avx2", "avx512"; a higher one than the processor's,
// or any other text, is the processor's). Read once.
SimdLevel chosen_simd_level();

// doubles per instruction at that level: 1, 2, 4 or 8
int simd_lanes(SimdLevel level);
// "generic", "sse2", "avx2", "avx512"
const char* simd_level_name(SimdLevel level);
