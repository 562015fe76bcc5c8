// SPDX-License-Identifier: MIT
// The baseline of bench_orbit's SGP4 rows: satellite.js, the SGP4 of web trackers, timed on the
// same element sets and minutes, on command, so that bench_orbit can alternate its own rounds
// with these in one run under the same load. Only the package's public API is called:
// twoline2satrec once per set, then sgp4(satrec, minutes since the epoch).
//
// usage: node sgp4_satellite_js.mjs NEAR_LINE1 NEAR_LINE2 DEEP_LINE1 DEEP_LINE2 [CATALOGUE]
// It must sit beside the node_modules folder that holds satellite.js. CATALOGUE is a TLE file
// (name lines and element lines) whose sets are propagated as a viewer's tick does, all at the
// same minutes from their epochs. It answers "ready NEAR DEEP [CATALOGUE]" (the warmed-up
// nanoseconds per call of each) or "unavailable REASON" first, then one line per command read
// from standard input:
//   time near|deep SECONDS   "NS": nanoseconds per call, propagating at minutes 0 - 1439 in
//                            turn for at least SECONDS
//   time catalogue SECONDS   "NS": nanoseconds per propagation, every set of the catalogue at
//                            each tick, the ticks 16 s apart from the epoch, for at least SECONDS
//   at near|deep MINUTES     "x y z vx vy vz" in km and km/s, or "failed CODE"
import { readFileSync } from 'node:fs';
import readline from 'node:readline';

const [nearLine1, nearLine2, deepLine1, deepLine2, cataloguePath] = process.argv.slice(2);

let satellite;
try {
  satellite = await import('satellite.js');
} catch (e) {
  console.log(`unavailable ${String(e.message).split('\n')[0]}`);
  process.exit(0);
}

const records = {
  near: satellite.twoline2satrec(nearLine1, nearLine2),
  deep: satellite.twoline2satrec(deepLine1, deepLine2),
};

// the catalogue's sets, from every line 1 and the line 2 after it
const catalogue = [];
if (cataloguePath) {
  const lines = readFileSync(cataloguePath, 'utf8').split('\n');
  for (let i = 0; i + 1 < lines.length; ++i) {
    if (lines[i].startsWith('1 ') && lines[i + 1].startsWith('2 ')) {
      catalogue.push(satellite.twoline2satrec(lines[i], lines[i + 1]));
      ++i;
    }
  }
}
const tickMinutes = 16 / 60;
let catalogueMinutes = 0;

const minutesPerDay = 1440;
let sink = 0;  // every result feeds it, so that no call can be skipped

function propagateDay(satrec) {
  for (let m = 0; m < minutesPerDay; ++m) {
    const pv = satellite.sgp4(satrec, m);
    sink += pv ? pv.position.x : 1;
  }
}

function catalogueTick() {
  catalogueMinutes += tickMinutes;
  for (const satrec of catalogue) {
    const pv = satellite.sgp4(satrec, catalogueMinutes);
    sink += pv ? pv.position.x : 1;
  }
}

function nanosecondsPerCatalogueCall(seconds) {
  const start = process.hrtime.bigint();
  const end = start + BigInt(Math.round(seconds * 1e9));
  let calls = 0;
  let now = start;
  do {
    catalogueTick();
    calls += catalogue.length;
    now = process.hrtime.bigint();
  } while (now < end);
  return Number(now - start) / calls;
}

function nanosecondsPerCall(satrec, seconds) {
  const start = process.hrtime.bigint();
  const end = start + BigInt(Math.round(seconds * 1e9));
  let calls = 0;
  let now = start;
  do {
    propagateDay(satrec);
    calls += minutesPerDay;
    now = process.hrtime.bigint();
  } while (now < end);
  return Number(now - start) / calls;
}

// Warm the JIT up on both sets at once first: the optimising compiler then sees both of
// sgp4's paths from the start, as it does where a page propagates satellites of every kind.
// Even so, about one process in eight settles on code three to ten times slower than the rest;
// the last warm-up figures go out with "ready" so that bench_orbit can start another process
// and keep the fastest.
const warmUpEnd = process.hrtime.bigint() + 1_000_000_000n;
while (process.hrtime.bigint() < warmUpEnd) {
  for (let m = 0; m < minutesPerDay; ++m) {
    const a = satellite.sgp4(records.near, m);
    const b = satellite.sgp4(records.deep, m);
    sink += (a ? a.position.x : 1) + (b ? b.position.x : 1);
  }
  if (catalogue.length > 0) catalogueTick();
}
// Then each set in turn until neither's figure moves by more than 5 % from one pass to the
// next (at most ten passes).
let last = {};
for (let pass = 0; pass < 10; ++pass) {
  let settled = pass > 0;
  for (const [name, satrec] of Object.entries(records)) {
    const ns = nanosecondsPerCall(satrec, 0.3);
    if (!(Math.abs(ns - last[name]) <= 0.05 * last[name])) settled = false;
    last[name] = ns;
  }
  if (settled) break;
}
const catalogueWarm = catalogue.length > 0 ? ` ${nanosecondsPerCatalogueCall(0.3).toFixed(2)}` : '';
console.log(`ready ${last.near.toFixed(2)} ${last.deep.toFixed(2)}${catalogueWarm}`);

const input = readline.createInterface({ input: process.stdin });
for await (const line of input) {
  const [command, which, value] = line.trim().split(/\s+/);
  const satrec = records[which];
  if (command === 'time' && which === 'catalogue') {
    console.log(catalogue.length > 0 ? nanosecondsPerCatalogueCall(Number(value)).toFixed(2) : '0');
  } else if (!satrec) {
    console.log('unknown set');
  } else if (command === 'time') {
    console.log(nanosecondsPerCall(satrec, Number(value)).toFixed(2));
  } else if (command === 'at') {
    const pv = satellite.sgp4(satrec, Number(value));
    if (!pv) {
      console.log(`failed ${satrec.error}`);
    } else {
      const p = pv.position, v = pv.velocity;
      console.log([p.x, p.y, p.z, v.x, v.y, v.z].map((x) => x.toPrecision(17)).join(' '));
    }
  } else {
    console.log('unknown command');
  }
}
if (sink === 0.5) console.log('');  // never true; keeps sink alive
