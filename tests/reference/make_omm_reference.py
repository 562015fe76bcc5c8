#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Makes the reference figures that tests/test_omm_reference.cpp holds the element set messages
# to: positions and velocities of the sets in tests/fixtures/omm/, in every encoding, from the
# SGP4 of Debian's python3-sgp4, initialised from each message by its own sgp4.omm reader (the
# CSV and XML forms through its parsers, the JSON and KVN forms through the few lines below that
# hand the same keywords to its initialiser). It runs offline.
#
#   /usr/bin/python3 tests/reference/make_omm_reference.py tests/reference
#
# writes omm_positions.csv into the folder given. The figures are committed, so the tests need
# no Python; run this again only to change the cases.
import json
import os
import sys

import sgp4
from sgp4 import omm
from sgp4.api import Satrec

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, '..', 'fixtures', 'omm')
FILES = ['sets.csv', 'sets.xml', 'sets.json', 'sets-strings.json', 'sets.kvn']
# minutes from each set's epoch: the epoch itself, within the first revolution, a day and more
# on, and before the epoch
MINUTES = [0.0, 47.5, 360.0, 1440.0, 4320.0, -720.0]


def kvn_messages(path):
    """The keywords of each message: KEY = value lines, units in brackets dropped."""
    messages = []
    for line in open(path, encoding='utf-8'):
        line = line.strip()
        if not line or line.startswith('COMMENT') or '=' not in line:
            continue
        key, value = (part.strip() for part in line.split('=', 1))
        if key == 'CCSDS_OMM_VERS':
            messages.append({})
            continue
        if key != 'OBJECT_NAME' and value.endswith(']'):
            value = value[:value.rindex('[')].strip()
        messages[-1][key] = value
    return messages


def messages_of(name):
    path = os.path.join(FIXTURES, name)
    if name.endswith('.csv'):
        with open(path, encoding='utf-8', newline='') as f:
            return list(omm.parse_csv(f))
    if name.endswith('.xml'):
        return list(omm.parse_xml(path))
    if name.endswith('.json'):
        # the initialiser reads every value as text, as the CSV gives them
        return [{k: str(v) for k, v in m.items() if v is not None} for m in json.load(open(path, encoding='utf-8'))]
    return kvn_messages(path)


def main(folder):
    version = getattr(sgp4, '__version__', None)
    if version is None:
        from importlib.metadata import version as package_version
        version = package_version('sgp4')
    rows = ['# made by tests/reference/make_omm_reference.py with python-sgp4 %s' % version,
            'file,catalogue_number,minutes,x_km,y_km,z_km,vx_km_s,vy_km_s,vz_km_s']
    for name in FILES:
        for fields in messages_of(name):
            satellite = Satrec()
            omm.initialize(satellite, fields)
            for minutes in MINUTES:
                error, r, v = satellite.sgp4_tsince(minutes)
                if error != 0:
                    raise SystemExit('%s %s: SGP4 error %d at %g minutes' % (name, fields['NORAD_CAT_ID'], error, minutes))
                rows.append('%s,%s,%.1f,%.9f,%.9f,%.9f,%.12f,%.12f,%.12f' %
                            ((name, int(fields['NORAD_CAT_ID']), minutes) + tuple(r) + tuple(v)))
    with open(os.path.join(folder, 'omm_positions.csv'), 'w') as out:
        out.write('\n'.join(rows) + '\n')


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else HERE)
