// SPDX-License-Identifier: MIT
// The batch's arithmetic on lanes: SGP4_LANES doubles at once (1, 2, 4 or 8), as GCC's vector
// types give them, with the few operations that need the processor's own instructions. The
// sines, cosines and arc tangents are the scalar model's (orbit/sgp4_terms.h), term for term and
// in the same order, so that each lane gives the scalar's numbers; where the scalar model hands
// an input to the library (far out, or a NaN), the lanes that need it do the same, one by one.
//
// Included by orbit/sgp4_lanes.cpp alone, which is built once for each level: everything here
// has internal linkage, so that no build shares code with another.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#if SGP4_LANES > 1
#include <immintrin.h>
#endif

#include "orbit/sgp4_constants.h"

namespace {

constexpr int lanes = SGP4_LANES;

// doubles, one a lane
typedef double V __attribute__((vector_size(lanes * sizeof(double))));
// a comparison's answer: every bit of a lane set where it holds, none where not; also the bits
// of a lane of V
using M = decltype(V{} < V{});

constexpr long long sign_bit = static_cast<long long>(0x8000000000000000ull);
constexpr long long all_but_sign = 0x7fffffffffffffffll;

V splat(double x)
{
    return V{} + x;
}

V load(const double* p)
{
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void store(double* p, V v)
{
    std::memcpy(p, &v, sizeof v);
}

bool any(M m)
{
#if SGP4_LANES == 8
    return _mm512_test_epi64_mask(reinterpret_cast<__m512i>(m), reinterpret_cast<__m512i>(m)) != 0;
#elif SGP4_LANES == 4
    return _mm256_movemask_pd(reinterpret_cast<__m256d>(m)) != 0;
#elif SGP4_LANES == 2
    return _mm_movemask_pd(reinterpret_cast<__m128d>(m)) != 0;
#else
    return m[0] != 0;
#endif
}

bool all(M m)
{
    return !any(~m);
}

V abs_of(V x)
{
    return reinterpret_cast<V>(reinterpret_cast<M>(x) & all_but_sign);
}

// -x where m holds, x elsewhere: the sign bit flipped, as unary minus flips it
V negated_where(M m, V x)
{
    return reinterpret_cast<V>(reinterpret_cast<M>(x) ^ (m & sign_bit));
}

M sign_set(V x)
{
    return reinterpret_cast<M>(x) < 0;
}

V sqrt_of(V x)
{
#if SGP4_LANES == 8
    return _mm512_maskz_sqrt_pd(static_cast<__mmask8>(0xff), x);
#elif SGP4_LANES == 4
    return _mm256_sqrt_pd(x);
#elif SGP4_LANES == 2
    return _mm_sqrt_pd(x);
#else
    return V{std::sqrt(x[0])};
#endif
}

// x rounded toward zero, for |x| < 2^52 (the library's trunc, or the integer conversion the
// scalar model takes, give the same there)
V truncated(V x)
{
#if SGP4_LANES == 8
    return _mm512_maskz_roundscale_pd(static_cast<__mmask8>(0xff), x, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
#elif SGP4_LANES == 4
    return _mm256_round_pd(x, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
#elif SGP4_LANES == 2
    // SSE2 has no rounding instruction: adding 2^52 rounds |x| to an integer, which is taken
    // one down where that went up, and the sign put back
    const V magnitude = abs_of(x);
    V whole = (magnitude + 4503599627370496.0) - 4503599627370496.0;
    whole = whole > magnitude ? whole - 1.0 : whole;
    return reinterpret_cast<V>(reinterpret_cast<M>(whole) | (reinterpret_cast<M>(x) & sign_bit));
#else
    return V{std::trunc(x[0])};
#endif
}

// into, with f of x's lane in each lane where m holds
template <typename F>
V each_where(M m, V into, V x, F f)
{
    for (int i = 0; i < lanes; ++i)
        if (m[i]) into[i] = f(x[i]);
    return into;
}

struct SinCos {
    V s, c;
};

// the scalar model's sin_cos, lane by lane
SinCos sin_cos(V x)
{
    constexpr double two_over_pi = 0.6366197723675814;
    constexpr double pi_2_first = 0x1.921fb544p+0;
    constexpr double pi_2_second = 0x1.0b4611a6p-34;
    constexpr double pi_2_rest = 0x1.3198a2e037073p-69;
    constexpr double round_shift = 6755399441055744.0;
    // q's lowest bits are the integer k, so that q holds the quadrant as well
    const V q = x * two_over_pi + round_shift;
    const V k = q - round_shift;
    const V r = ((x - k * pi_2_first) - k * pi_2_second) - k * pi_2_rest;
    const V z = r * r;
    const V z2 = z * z;
    const V z4 = z2 * z2;
    const V sin_tail = (-1.0 / 6.0 + z * (1.0 / 120.0)) + z2 * (-1.0 / 5040.0 + z * (1.0 / 362880.0)) +
                       z4 * ((-1.0 / 39916800.0 + z * (1.0 / 6227020800.0)) +
                             z2 * (-1.0 / 1307674368000.0 + z * (1.0 / 355687428096000.0)));
    const V cos_tail = (1.0 / 24.0 + z * (-1.0 / 720.0)) + z2 * (1.0 / 40320.0 + z * (-1.0 / 3628800.0)) +
                       z4 * ((1.0 / 479001600.0 + z * (-1.0 / 87178291200.0)) + z2 * (1.0 / 20922789888000.0));
    const V sr = r + r * z * sin_tail;
    const V cr = 1.0 - 0.5 * z + z2 * cos_tail;
    // quadrant 0: (sr, cr), 1: (cr, -sr), 2: (-sr, -cr), 3: (-cr, sr)
    const M quadrant = reinterpret_cast<M>(q);
    const M odd = (quadrant & 1) != 0;
    SinCos out{odd ? cr : sr, odd ? sr : cr};
    out.s = negated_where((quadrant & 2) != 0, out.s);
    out.c = negated_where(((quadrant ^ (quadrant >> 1)) & 1) != 0, out.c);
    const M far = ~(abs_of(x) < 1.0e6);
    if (any(far)) {
        out.s = each_where(far, out.s, x, [](double v) { return std::sin(v); });
        out.c = each_where(far, out.c, x, [](double v) { return std::cos(v); });
    }
    return out;
}

// the scalar model's arc_tangent, lane by lane
V arc_tangent(V y, V x)
{
    using sgp4_terms::pi;
    const V ax = abs_of(x), ay = abs_of(y);
    const M library = ~((ax < 1.0e300) & (ay < 1.0e300)) | ((ax == 0.0) & (ay == 0.0));
    const M steep = ay > ax;
    const V t = steep ? ax / ay : ay / ax;
    constexpr double tangents[5] = {0.0, 0.19891236737965800691, 0.41421356237309504880,
                                    0.66817863791929891999, 1.0};
    constexpr double angles[5] = {0.0, 0.19634954084936207740, 0.39269908169872415481,
                                  0.58904862254808623221, 0.78539816339744830962};
    constexpr double halfway[4] = {0.098491403357164253078, 0.30334668360734239187,
                                   0.53451113595079158294, 0.82067879082866033000};
    V tangent = splat(tangents[0]);
    V angle = splat(angles[0]);
    for (int k = 0; k < 4; ++k) {
        const M past = t > halfway[k];
        tangent = past ? splat(tangents[k + 1]) : tangent;
        angle = past ? splat(angles[k + 1]) : angle;
    }
    const V u = (t - tangent) / (1.0 + t * tangent);
    const V z = u * u;
    const V z2 = z * z;
    const V z4 = z2 * z2;
    const V tail = ((-1.0 / 3.0 + z * (1.0 / 5.0)) + z2 * (-1.0 / 7.0 + z * (1.0 / 9.0))) +
                   z4 * ((-1.0 / 11.0 + z * (1.0 / 13.0)) + z2 * (-1.0 / 15.0));
    V a = angle + (u + u * z * tail);
    a = steep ? pi / 2.0 - a : a;
    a = sign_set(x) ? pi - a : a;
    a = negated_where(sign_set(y), a);
    if (any(library)) {
        for (int i = 0; i < lanes; ++i)
            if (library[i]) a[i] = std::atan2(y[i], x[i]);
    }
    return a;
}

SinCos sum(const SinCos& a, const SinCos& b)
{
    return SinCos{a.s * b.c + a.c * b.s, a.c * b.c - a.s * b.s};
}

// the scalar model's turned: each lane takes the series its turn's size calls for, and the
// longer series and the full sine and cosine are worked only where some lane needs them
SinCos turned(const SinCos& a, V delta)
{
    using sgp4_terms::moderate_turn;
    using sgp4_terms::small_turn;
    SinCos d;
    const V d2 = delta * delta;
    const V d4 = d2 * d2;
    const V size = abs_of(delta);
    const M small = size < small_turn;
    d.s = delta + delta * d2 * ((-1.0 / 6.0 + d2 * (1.0 / 120.0)) + d4 * (-1.0 / 5040.0 + d2 * (1.0 / 362880.0)));
    d.c = 1.0 - 0.5 * d2 + d4 * ((1.0 / 24.0 + d2 * (-1.0 / 720.0)) + d4 * (1.0 / 40320.0));
    if (!all(small)) {
        const V d8 = d4 * d4;
        const V s = delta + delta * d2 *
                                (((-1.0 / 6.0 + d2 * (1.0 / 120.0)) + d4 * (-1.0 / 5040.0 + d2 * (1.0 / 362880.0))) +
                                 d8 * ((-1.0 / 39916800.0 + d2 * (1.0 / 6227020800.0))));
        const V c = 1.0 - 0.5 * d2 +
                    d4 * (((1.0 / 24.0 + d2 * (-1.0 / 720.0)) + d4 * (1.0 / 40320.0 + d2 * (-1.0 / 3628800.0))) +
                          d8 * (1.0 / 479001600.0));
        d.s = small ? d.s : s;
        d.c = small ? d.c : c;
        const M moderate = size < moderate_turn;
        if (!all(moderate)) {
            const SinCos whole = sin_cos(delta);
            d.s = moderate ? d.s : whole.s;
            d.c = moderate ? d.c : whole.c;
        }
    }
    return SinCos{a.s * d.c + a.c * d.s, a.c * d.c - a.s * d.s};
}

// the scalar model's reduced_angle: fmod(x, 2 pi) with its sign
V reduced_angle(V x)
{
    using sgp4_terms::two_pi;
    V r = x - two_pi * truncated(x * (1.0 / two_pi));
    const M far = ~(abs_of(x) < 1.0e15);
    if (any(far)) r = each_where(far, r, x, [](double v) { return std::fmod(v, two_pi); });
    return r;
}

}  // namespace
