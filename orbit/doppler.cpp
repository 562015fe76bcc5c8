// SPDX-License-Identifier: MIT
#include "orbit/doppler.h"

Doppler doppler_at(double sent_hz, double range_rate)
{
    Doppler doppler;
    // Both speeds are in km/s: 100 MHz receding at 7 shifts about -2335 Hz.
    doppler.shift_hz = -sent_hz * range_rate / speed_of_light;
    doppler.received_hz = sent_hz + doppler.shift_hz;
    return doppler;
}
