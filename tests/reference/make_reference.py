#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Makes the reference figures that tests/test_ephemeris_observer.cpp holds varnolt-ephemeris to:
# sub-points, look angles and passes of real published element sets, with the part of each pass
# that the eye can see, computed by an independent program, Skyfield (Debian's python3-skyfield,
# whose SGP4 is the published one), with the Sun from ERFA, the IAU's fundamental astronomy
# routines (python3-erfa), since Skyfield carries no solar ephemeris of its own. It runs offline.
#
#   /usr/bin/python3 tests/reference/make_reference.py tests/reference
#
# writes look_angles.csv, pass_cases.csv and passes.csv into the folder given. The figures are
# committed, so the tests need neither package; run this again only to change the cases.
#
# The Earth turns by the IAU 1982 sidereal angle of UT1, which the viewer takes as UTC. Skyfield
# is given a Delta T that makes its UT1 equal UTC, so that both turn the Earth alike and what
# differs is the arithmetic of the look and of the events alone.
#
# Skyfield finds events to about half a second; each is refined here to a millisecond or
# better on Skyfield's own altitudes: rises and sets by bisection, culminations by golden
# sections on the sine of the altitude.
import math
import os
import sys

import erfa
import numpy as np
import skyfield
from skyfield.api import EarthSatellite, load, wgs84
from skyfield.framelib import itrs

HERE = os.path.dirname(os.path.abspath(__file__))
FORTY = os.path.join(HERE, '..', 'fixtures', 'forty.tle')
EARTH_RADIUS_KM = 6378.137   # the Earth's equatorial radius, which the tool's umbra touches
SUN_RADIUS_KM = 695700.0     # the IAU's nominal solar radius
DARK_SUN_DEG = -6.0
LIGHT_STEP = 20.0            # seconds between the samples of light and sky within a pass

# TAI - UTC in the years of the cases, seconds
LEAP_SECONDS = {2000: 32, 2006: 33, 2013: 35, 2018: 37, 2026: 37}

# key: catalogue number and epoch as line 1 writes them (columns 3 - 7 and 19 - 32)
LOOK_CASES = [
    # key, observer (lat, lon, height m), first time, step seconds, count
    ('25544 18184.80969102', (45.5017, -73.5673, 30.0), (2018, 7, 4, 0, 0, 0), 1234, 5),
    ('09880 06176.56157475', (55.7558, 37.6173, 150.0), (2006, 6, 26, 0, 0, 0), 7200, 4),
    ('28626 06176.46683397', (-33.87, 151.21, 58.0), (2006, 6, 26, 3, 0, 0), 21600, 3),
    ('00005 00179.78495062', (0.0, 0.0, 0.0), (2000, 6, 28, 0, 0, 0), 2000, 4),
    ('28654 26170.52919894', (78.2232, 15.6267, 480.0), (2026, 6, 19, 12, 0, 0), 900, 4),
]

PASS_CASES = [
    # name, observer, start, days, least elevation (degrees), keys
    ('london-2006', (51.4778, -0.0015, 46.0), (2006, 6, 26, 0, 0, 0), 1.0, 0.0,
     ['06251 06176.82412014', '28057 06177.78615833', '29238 06177.28732010',
      '28350 06167.21788666', '09880 06176.56157475', '26900 06106.74503247',
      '24208 06177.04061740']),
    ('sydney-2018', (-33.87, 151.21, 58.0), (2018, 7, 4, 0, 0, 0), 1.0, 10.0,
     ['25544 18184.80969102', '28626 18020.50190044']),
    ('longyearbyen-2026', (78.2232, 15.6267, 480.0), (2026, 6, 19, 12, 0, 0), 1.0, 0.0,
     ['28654 26170.52919894']),
    ('florida-2013', (28.5729, -80.649, 3.0), (2013, 4, 17, 12, 0, 0), 2.0, 5.0,
     ['20580 13107.72940891']),
    # short summer nights: passes that come out of the shadow
    ('montreal-2018', (45.5017, -73.5673, 30.0), (2018, 7, 4, 0, 0, 0), 2.0, 0.0,
     ['25544 18184.80969102']),
    # winter evenings: passes that go into the shadow
    ('melbourne-2018', (-37.8136, 144.9631, 31.0), (2018, 7, 4, 0, 0, 0), 2.0, 0.0,
     ['25544 18184.80969102']),
]


def read_sets():
    lines = open(FORTY).read().splitlines()
    sets = {}
    for i in range(len(lines) - 1):
        if lines[i].startswith('1 ') and lines[i + 1].startswith('2 '):
            sets[lines[i][2:7] + ' ' + lines[i][18:32]] = (lines[i][:69], lines[i + 1][:69])
    return sets


def timescale_for(year):
    # UT1 = TT - Delta T; with Delta T = TT - UTC it is UTC itself
    return load.timescale(builtin=True, delta_t=32.184 + LEAP_SECONDS[year])


def iso(ts, start, seconds):
    t = ts.utc(*start[:5], start[5] + seconds)
    y, mo, d, h, mi, s = t.utc
    whole = int(math.floor(s))
    micro = int(round((s - whole) * 1e6))
    if micro == 1000000:
        whole, micro = whole + 1, 0
    return '%04d-%02d-%02dT%02d:%02d:%02d.%06dZ' % (y, mo, d, h, mi, whole, micro)


def look_rows(sets):
    rows = []
    for key, place, start, step, count in LOOK_CASES:
        ts = timescale_for(start[0])
        sat = EarthSatellite(*sets[key], ts=ts)
        topos = wgs84.latlon(place[0], place[1], elevation_m=place[2])
        for k in range(count):
            t = ts.utc(*start[:5], start[5] + k * step)
            assert abs(t.dut1) < 1e-9, t.dut1
            geo = wgs84.geographic_position_of(sat.at(t))
            look = (sat - topos).at(t)
            alt, az, distance = look.altaz()
            r = look.position.km
            v = look.velocity.km_per_s
            rows.append([key, '%.6f,%.6f,%.3f' % place, iso(ts, start, k * step),
                         '%.9f' % geo.latitude.degrees, '%.9f' % geo.longitude.degrees,
                         '%.7f' % geo.elevation.km, '%.9f' % az.degrees, '%.9f' % alt.degrees,
                         '%.7f' % distance.km, '%.10f' % (np.dot(r, v) / np.linalg.norm(r))])
    return rows


class Sky:
    """Skyfield's altitude of one satellite over one observer, at seconds from a start."""

    def __init__(self, ts, sat, topos, start):
        self.ts, self.sat, self.topos, self.start = ts, sat, topos, start

    def time(self, seconds):
        return self.ts.utc(*self.start[:5], self.start[5] + seconds)

    def altitude(self, seconds):
        return (self.sat - self.topos).at(self.time(seconds)).altaz()[0].degrees

    def seconds_of(self, t):
        return (t.tt - self.time(0.0).tt) * 86400.0


def crossing(sky, least, lo, hi):
    """Bisection for the altitude's crossing of least between lo and hi, seconds."""
    below_lo = sky.altitude(lo) < least
    assert below_lo != (sky.altitude(hi) < least)
    while hi - lo > 1e-5:
        mid = 0.5 * (lo + hi)
        if (sky.altitude(mid) < least) == below_lo:
            lo = mid
        else:
            hi = mid
    return 0.5 * (lo + hi)


def highest(sky, lo, hi):
    """Golden sections for the highest altitude between lo and hi, seconds."""
    g = (math.sqrt(5.0) - 1.0) / 2.0
    f = lambda s: math.sin(math.radians(sky.altitude(s)))
    a, b = lo, hi
    c, d = b - g * (b - a), a + g * (b - a)
    fc, fd = f(c), f(d)
    while b - a > 1e-4:
        if fc > fd:
            b, d, fd = d, c, fc
            c = b - g * (b - a)
            fc = f(c)
        else:
            a, c, fc = c, d, fd
            d = a + g * (b - a)
            fd = f(d)
    s = 0.5 * (a + b)
    return s, sky.altitude(s)


def sun_at(sky, seconds):
    """The Sun's elevation for the observer (degrees) and how far the satellite stands outside
    the Earth's umbra (km; negative inside) at seconds. The umbra is the cone that touches the
    Sun and the Earth's equatorial radius: at a distance x behind the Earth's centre its radius
    is (R - x sin a) / cos a, a the cone's half angle, sin a = (Rsun - R) / (distance of the
    Sun); the margin is the distance square to the cone's surface."""
    t = sky.time(seconds)
    earth_from_sun = erfa.epv00(t.whole, t.tt_fraction)[0][0]  # au, ICRS axes
    sun = -np.array(earth_from_sun)
    sun_unit = sun / np.linalg.norm(sun)
    sat = sky.sat.at(t).position.km
    toward = float(np.dot(sat, sun_unit))
    aside = float(np.linalg.norm(sat - toward * sun_unit))
    sin_a = (SUN_RADIUS_KM - EARTH_RADIUS_KM) / (np.linalg.norm(sun) * 149597870.7)
    cos_a = math.sqrt(1.0 - sin_a * sin_a)
    margin = (aside - (EARTH_RADIUS_KM + toward * sin_a) / cos_a) * cos_a
    if toward >= 0.0:
        margin = 1e6
    # the Sun seen from the observer, in the Earth-fixed frame
    sun_fixed = itrs.rotation_at(t).dot(sun * 149597870.7)
    observer_fixed = sky.topos.itrs_xyz.km
    lat, lon = sky.topos.latitude.radians, sky.topos.longitude.radians
    up = np.array([math.cos(lat) * math.cos(lon), math.cos(lat) * math.sin(lon), math.sin(lat)])
    line = sun_fixed - observer_fixed
    elevation = math.degrees(math.asin(np.dot(line, up) / np.linalg.norm(line)))
    return elevation, margin


def bisect(f, lo, hi):
    """Bisection for the sign change of f between lo and hi, seconds."""
    positive_lo = f(lo) > 0.0
    while hi - lo > 1e-4:
        mid = 0.5 * (lo + hi)
        if (f(mid) > 0.0) == positive_lo:
            lo = mid
        else:
            hi = mid
    return 0.5 * (lo + hi)


def visible_part(sky, first, last, culmination, top):
    """The first part of the pass from first to last (seconds) in which the satellite is outside
    the umbra while the Sun is below -6 degrees for the observer: its ends, what each end is
    ('pass' for the pass's own rise or set, 'shadow' or 'twilight'), and its highest altitude;
    None when there is none. Sampled every LIGHT_STEP seconds, each change of light or sky
    found by bisection."""
    lit = lambda s: sun_at(sky, s)[1]
    dark = lambda s: DARK_SUN_DEG - sun_at(sky, s)[0]
    times = list(np.arange(first, last, LIGHT_STEP)) + [last]
    events = []
    for a, b in zip(times[:-1], times[1:]):
        for f, kind in ((lit, 'shadow'), (dark, 'twilight')):
            if (f(a) > 0.0) != (f(b) > 0.0):
                events.append((bisect(f, a, b), kind))
    points = sorted([(first, 'pass')] + events + [(last, 'pass')])
    start = end = None
    for (a, kind_a), (b, kind_b) in zip(points[:-1], points[1:]):
        mid = 0.5 * (a + b)
        seen = lit(mid) > 0.0 and dark(mid) > 0.0
        if seen and start is None:
            start = (a, kind_a)
        elif not seen and start is not None:
            end = (a, kind_a)
            break
    if start is None:
        return None
    if end is None:
        end = (last, 'pass')
    (t0, by0), (t1, by1) = start, end
    if t0 <= culmination <= t1:
        return t0, by0, t1, by1, top
    inside = highest(sky, t0, t1)[1] if t1 - t0 > 1e-3 else -90.0
    return t0, by0, t1, by1, max(sky.altitude(t0), sky.altitude(t1), inside)


def azimuth(sky, seconds):
    return (sky.sat - sky.topos).at(sky.time(seconds)).altaz()[1].degrees


def pass_rows(sets):
    cases, rows = [], []
    for name, place, start, days, least, keys in PASS_CASES:
        ts = timescale_for(start[0])
        topos = wgs84.latlon(place[0], place[1], elevation_m=place[2])
        end = days * 86400.0
        cases.append([name, '%.4f,%.4f,%.1f' % place, iso(ts, start, 0.0)[:19] + 'Z', '%g' % days,
                      '%g' % least, ' '.join(keys)])
        for key in keys:
            sat = EarthSatellite(*sets[key], ts=ts)
            sky = Sky(ts, sat, topos, start)
            times, events = sat.find_events(topos, sky.time(0.0), sky.time(end), altitude_degrees=least)
            passes, current = [], None
            if sky.altitude(0.0) >= least:
                current = {'rise': None, 'tops': [(0.0, sky.altitude(0.0))]}
            for t, event in zip(times, events):
                s = sky.seconds_of(t)
                if event == 0:
                    current = {'rise': crossing(sky, least, max(0.0, s - 3), s + 3), 'tops': []}
                elif event == 1:
                    if current is None:  # a culmination skyfield found without its rise
                        current = {'rise': None, 'tops': [(0.0, sky.altitude(0.0))]}
                    current['tops'].append(highest(sky, max(0.0, s - 10), min(end, s + 10)))
                else:
                    if current is None:
                        current = {'rise': None, 'tops': [(0.0, sky.altitude(0.0))]}
                    current['set'] = crossing(sky, least, s - 3, min(end, s + 3))
                    passes.append(current)
                    current = None
            if current is not None:
                current['set'] = None
                current['tops'].append((end, sky.altitude(end)))
                passes.append(current)
            for p in passes:
                top, elevation = max(p['tops'], key=lambda x: x[1])
                sun_elevation, margin = sun_at(sky, top)
                seen = visible_part(sky, 0.0 if p['rise'] is None else p['rise'],
                                    end if p['set'] is None else p['set'], top, elevation)
                rows.append([name, key,
                             '' if p['rise'] is None else iso(ts, start, p['rise']),
                             '' if p['rise'] is None else '%.6f' % azimuth(sky, p['rise']),
                             iso(ts, start, top), '%.6f' % elevation,
                             '' if p['set'] is None else iso(ts, start, p['set']),
                             '' if p['set'] is None else '%.6f' % azimuth(sky, p['set']),
                             '%.4f' % sun_elevation, '%.3f' % margin,
                             '' if seen is None else iso(ts, start, seen[0]),
                             '' if seen is None else seen[1],
                             '' if seen is None else iso(ts, start, seen[2]),
                             '' if seen is None else seen[3],
                             '' if seen is None else '%.6f' % seen[4]])
    return cases, rows


def write(folder, name, header, rows):
    with open(os.path.join(folder, name), 'w') as out:
        out.write('# made by tests/reference/make_reference.py with Skyfield %s and ERFA %s\n' %
                  (skyfield.__version__, erfa.__version__))
        out.write(header + '\n')
        for row in rows:
            out.write(','.join(row) + '\n')


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else HERE
    sets = read_sets()
    write(folder, 'look_angles.csv',
          'key,observer_lat,observer_lon,observer_height_m,time,latitude_deg,longitude_deg,altitude_km,'
          'azimuth_deg,elevation_deg,range_km,range_rate_km_s', look_rows(sets))
    cases, rows = pass_rows(sets)
    write(folder, 'pass_cases.csv', 'case,observer_lat,observer_lon,observer_height_m,from,days,'
          'min_elevation_deg,keys', cases)
    write(folder, 'passes.csv', 'case,key,rise_time,rise_azimuth_deg,culmination_time,max_elevation_deg,'
          'set_time,set_azimuth_deg,sun_elevation_deg,shadow_margin_km,visible_from,visible_from_by,'
          'visible_until,visible_until_by,visible_max_elevation_deg', rows)


if __name__ == '__main__':
    main()
