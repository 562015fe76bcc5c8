// SPDX-License-Identifier: MIT
// The scene: the Body record, the table of 32 bodies and the process-wide state that every
// layer reads and writes. Each variable exists once for the process and is defined in
// scene.cpp; there is no allocation and nothing is freed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/types.h"

enum BodyMotion : std::int32_t {
    Keplerian = 0,   // placed from its elements on every tick; drawn as a sphere
    Integrated = 1,  // started from its elements, then moved by mutual gravity; drawn as a cube
    Sgp4 = 2,        // placed by SGP4/SDP4 from its two element lines on every tick; a sphere
};

// The head of a Body is laid out exactly as an ElementSet (checked below), so the two copy to
// and from each other as one unit, motion kind included.
struct ElementSet {
    BodyMotion motion = Keplerian;
    double omega = 0.0;  // argument of perigee, degrees
    double ohm = 0.0;    // right ascension of the ascending node, degrees
    double iota = 0.0;   // inclination, degrees
    double M = 0.0;      // mean anomaly at the epoch, degrees
    double e = 0.0;      // eccentricity
    double n = 0.0;      // mean motion, revolutions per day
    double epoch = 0.0;  // YYDDD.dddddddd: two-digit year * 1000 + day of year (1.0 = 1 Jan 00:00)
};

constexpr int trail_length = 128;  // samples in every body's trail ring
constexpr int name_length = 32;    // bytes of a name; a 32-character name has no terminating zero
// an element line's 69 columns and a zero, rounded up so that the Body record has no padding
// (tests compare whole records byte for byte)
constexpr int element_line_length = 72;

// A body starts with a sample element set (a near-circular low orbit) and the Earth's mass
// and radius: whatever no orbit file line writes keeps these values.
struct Body {
    BodyMotion motion = Keplerian;
    double omega = 79.4731;
    double ohm = 191.9634;
    double iota = 51.6619;
    double M = 280.7144;
    double e = 0.0007053;
    double n = 15.70692146755016;
    double epoch = 99127.52951171;
    double mass = 5.974e24;           // kilograms
    double radius = 6378.1;           // kilometres
    Vector3 colour;                   // diffuse red, green, blue, each 0 - 1
    Vector3 position;                 // kilometres from the scene's origin
    Vector3 gravity_position;         // where the gravity step sees this body, kilometres
    Vector3 velocity;                 // kilometres per second
    Vector3 trail[trail_length];      // ring of past positions, kilometres
    std::int32_t trail_head = 0;      // 0 - 127: next entry written, which is also the oldest
    char name[name_length] = {};      // zero-padded, not always terminated
    CalendarRecord epoch_calendar;    // template of the epoch conversion; never written
    // Element lines 1 and 2 as the file wrote them (tabs and carriage returns dropped), at most
    // 71 columns each and zero-terminated: SGP4 reads them by column. Empty until a file gives
    // them.
    char element_lines[2][element_line_length] = {};
};

static_assert(offsetof(Body, motion) == offsetof(ElementSet, motion));
static_assert(offsetof(Body, omega) == offsetof(ElementSet, omega));
static_assert(offsetof(Body, ohm) == offsetof(ElementSet, ohm));
static_assert(offsetof(Body, iota) == offsetof(ElementSet, iota));
static_assert(offsetof(Body, M) == offsetof(ElementSet, M));
static_assert(offsetof(Body, e) == offsetof(ElementSet, e));
static_assert(offsetof(Body, n) == offsetof(ElementSet, n));
static_assert(offsetof(Body, epoch) == offsetof(ElementSet, epoch));
static_assert(offsetof(Body, mass) == sizeof(ElementSet));
static_assert(sizeof(Body) == offsetof(Body, element_lines) + sizeof(Body::element_lines), "no padding");

constexpr int body_table_size = 32;
constexpr int max_bodies = 31;  // the reader counts at most this many; record 31 may still be filled

extern Body body_table[body_table_size];
extern std::int32_t body_count;      // 0 - 31: records in use
extern std::int32_t selected_body;   // the body the elements dialog works on
extern std::int64_t sim_time;        // the clock, seconds since 1970-01-01 00:00 UTC
extern CalendarRecord sim_tm;        // the clock's UTC calendar
extern std::int32_t speed;           // clock multiplier; also the gravity step in seconds
extern std::int32_t time_step;       // seconds per tick per unit of speed
extern double view_distance;         // kilometres, from the orbit file's header
extern double scene_scale;           // drawing scale of the scene
extern Quaternion view_orientation;  // the scene's turn, from keys and drags
extern Vector3 rotation_axis;        // view_orientation as axis ...
extern double rotation_angle;        // ... and angle, radians
extern PixelRect client_rect;        // the drawing area, client pixels
extern ElementSet edit_elements;     // the elements dialog's buffer
extern std::uint32_t font_list_base; // first display list of the font block
extern Vector3 view_eye;             // camera position, kilometres
extern Vector3 view_centre;          // the point the camera looks at, always the origin
// true while a body's motion model gives it no place at the clock's time (an SGP4 orbit that
// has decayed, elements the model refuses, elements with no orbit): such a body is not drawn
extern bool body_unplaced[body_table_size];

// What the window draws of the scene: the globe in 3-D, the world map, or the observer's sky.
// Only the drawing depends on it; the clock, the selection and the dialogs work in every view.
enum class ViewMode : std::int32_t { Globe = 0, Map = 1, Sky = 2 };
extern ViewMode view_mode;
// The pass of the selected satellite that the sky draws: its rise, seconds since 1970 UTC; NaN
// while the sky draws the pass under way or the next one (a pass chosen from a list sets it)
extern double sky_pass_rise;

// copies the motion kind and the seven elements of body into out
void read_elements(const Body& body, ElementSet& out);

// stores the motion kind and the seven elements over the head of body; nothing else changes
void write_elements(Body& body, const ElementSet& elements);

// puts every variable above back to its value before the program starts; tests call
// model/start_state.h's restore_start_state, which does this and the catalogue's too
void restore_scene_start_state();
