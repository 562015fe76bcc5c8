// SPDX-License-Identifier: MIT
// Kepler placement: the position on the two-body orbit about the Earth that a body's elements
// give for a time, and the epoch conversion it starts from. All arithmetic is on plain doubles;
// times are days since 1970-01-01 00:00 UTC and never pass through the local time zone.
#include "orbit/kepler.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "model/calendar.h"
#include "model/maths.h"

namespace {

constexpr double two_thirds = 2.0 / 3.0;  // the double nearest 2/3: Kepler's third law
constexpr double not_a_day = std::numeric_limits<double>::quiet_NaN();

// The calendar holds years -999999999 to 999999999 (model/calendar.h); an epoch counts from
// 31 December of the year before its own, so its year may go one less far back.
constexpr double earliest_epoch_year = -999999998.0;
constexpr double latest_epoch_year = 999999999.0;

bool finite3(double x, double y, double z)
{
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
}

// The orbit at time t in the frame of the elements: a in km, C = cos E - e and
// S = sqrt(1 - e^2) sin E, and the unit vectors toward perigee (p) and 90 degrees ahead (q).
struct OrbitPoint {
    double a;
    double C;
    double S;
    Vector3 p;
    Vector3 q;
};

bool orbit_point(const Body& body, double t, OrbitPoint& out)
{
    const double n = body.n;
    const double e = body.e;
    // n <= 0 has no period, |e| >= 1 no ellipse; NaN fails these tests too.
    if (!(n > 0.0) || !(std::fabs(e) < 1.0)) return false;
    if (!finite3(body.omega, body.ohm, body.iota) || !std::isfinite(body.M) || !std::isfinite(t))
        return false;

    const double w = radians(body.omega);
    const double O = radians(body.ohm);
    const double I = radians(body.iota);

    const double period = seconds_per_day / n;  // seconds
    const double a =
        std::pow(std::sqrt(gravitational_constant * earth_mass) * (1.0 / (2.0 * pi)) * period,
                 two_thirds) / 1000.0;

    const double epoch_days = epoch_to_days(body, body.epoch_calendar);
    if (!std::isfinite(epoch_days)) return false;
    // t and the epoch are both some 10^4 days since 1970: their difference is taken first, where
    // it is exact for nearby times, so that placements one second apart differ by the motion of
    // one second and not by the rounding of two large angles.
    const double days_since_epoch = t - epoch_days;
    const double A = radians(body.M) + n * 2.0 * pi * days_since_epoch;

    // Fixed-point iteration of Kepler's equation, always five steps: the result for large e is
    // the fifth iterate, converged or not.
    double E = A;
    for (int i = 0; i < kepler_iterations; ++i) E = std::sin(E) * e + A;

    const double cos_O = std::cos(O), sin_O = std::sin(O);
    const double cos_w = std::cos(w), sin_w = std::sin(w);
    const double cos_I = std::cos(I), sin_I = std::sin(I);

    out.a = a;
    out.C = std::cos(E) - e;
    out.S = std::sqrt(1.0 - e * e) * std::sin(E);
    out.p = Vector3{cos_O * cos_w - sin_O * cos_I * sin_w,
                    sin_O * cos_w + cos_O * cos_I * sin_w,
                    sin_I * sin_w};
    out.q = Vector3{-cos_O * sin_w - sin_O * cos_I * cos_w,
                    cos_O * cos_I * cos_w - sin_O * sin_w,
                    sin_I * cos_w};
    return true;
}

Vector3 combine(const OrbitPoint& o, const Vector3& p, const Vector3& q)
{
    return Vector3{o.a * o.S * q.x + o.a * p.x * o.C,
                   o.a * o.S * q.y + o.a * p.y * o.C,
                   o.a * o.S * q.z + o.a * p.z * o.C};
}

}  // namespace

Vector3 turned_by_obliquity(const Vector3& v)
{
    const double c = std::cos(obliquity);
    const double s = std::sin(obliquity);
    return Vector3{v.x, c * v.y - s * v.z, s * v.y + c * v.z};
}

Vector3 turned_back_by_obliquity(const Vector3& v)
{
    const double c = std::cos(obliquity);
    const double s = std::sin(obliquity);
    return Vector3{v.x, c * v.y + s * v.z, -s * v.y + c * v.z};
}

double epoch_to_days(const Body& body, CalendarRecord calendar)
{
    const double epoch = body.epoch;
    if (!std::isfinite(epoch)) return not_a_day;

    // Division, not a multiplication by 1/1000, so that an epoch of exactly k * 1000 (day 0 of
    // year k) gives the year k.
    const double year_count = std::floor(epoch / 1000.0);
    const double year = year_count + (year_count >= 0.0 && year_count <= 56.0 ? 2000.0 : 1900.0);
    if (!(year >= earliest_epoch_year && year <= latest_epoch_year)) return not_a_day;

    // The count starts from the template's day of month and month, which the body's record
    // holds as 0 and 0: day 0 of January is 31 December of the year before, so day 1.0 of the
    // epoch is 1 January 00:00. The UTC day count is taken directly rather than through
    // utc_seconds, which would also normalise the record at ten times the cost.
    const std::int64_t month = calendar.tm_mon;
    const std::int64_t year_carry = (month >= 0 ? month : month - 11) / 12;
    const std::int64_t first_year = static_cast<std::int64_t>(year) + year_carry;
    const std::int64_t whole_days =
        days_from_civil(first_year, month - year_carry * 12 + 1, 1) + calendar.tm_mday - 1;

    return static_cast<double>(whole_days) + (epoch - 1000.0 * year_count);
}

bool kepler_element_frame_position(const Body& body, double t, Vector3& out)
{
    OrbitPoint o;
    if (!orbit_point(body, t, o)) return false;
    const Vector3 position = combine(o, o.p, o.q);
    if (!finite3(position.x, position.y, position.z)) return false;
    out = position;
    return true;
}

bool propagate_kepler(Body& body, double t)
{
    OrbitPoint o;
    if (!orbit_point(body, t, o)) return false;
    const Vector3 position = combine(o, turned_by_obliquity(o.p), turned_by_obliquity(o.q));
    if (!finite3(position.x, position.y, position.z)) return false;
    body.position = position;
    return true;
}
