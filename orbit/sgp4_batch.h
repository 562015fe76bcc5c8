// SPDX-License-Identifier: MIT
// The SGP4 model for a whole catalogue at once, several satellites per instruction.
//
// The satellites' models are kept as a structure of arrays, grouped by the branch of the theory
// each takes, in blocks of eight: a block never mixes branches, so every lane of an instruction
// follows the same path, and each instruction works on as many satellites as the processor's
// width allows (orbit/simd_level.h: 2, 4 or 8; the level is chosen when the batch is laid out).
// The arithmetic is sgp4_propagate's, step for step, and gives the answers of its baseline
// build to the bit, at every level (tests/test_sgp4_batch.cpp); the single call's builds for
// the wider levels fuse multiplications with additions and part from those in the last bits.
//
// Building a batch: sgp4_batch_lay_out from the branch of each satellite (sgp4_branch_of, which
// needs no model), then sgp4_batch_put of each satellite's model into its slot; puts into
// different slots may run on different threads at once. Placing: block by block. A resonant
// block keeps its integrator's state from call to call, as a model does (orbit/sgp4.h), so one
// block is one thread's at a time; different blocks may be placed on different threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/tle_lines.h"
#include "orbit/sgp4.h"
#include "orbit/simd_level.h"

// The branches of the theory, each with arithmetic of its own.
enum class Sgp4Branch : std::uint8_t {
    NearEarth,            // a period under 225 minutes, drag to the third order
    NearEarthLowPerigee,  // the same with its perigee under 220 km: drag to the first order only
    DeepSpace,            // 225 minutes or more: the lunar and solar terms
    Synchronous,          // deep space in resonance with the Earth's turn, near one revolution a day
    HalfDay,              // deep space near two revolutions a day, eccentricity 0.5 or more
};
constexpr int sgp4_branch_count = 5;
constexpr int sgp4_block_lanes = 8;  // satellites a block holds

// The branch sgp4_init takes for these elements, found without starting a model; false for
// elements that describe no orbit (which sgp4_init refuses as InvalidElements).
bool sgp4_branch_of(const TleRecord& record, Sgp4Branch& branch);
// the branch of a model sgp4_init accepted
Sgp4Branch sgp4_branch(const Sgp4Model& model);

// One block's answers, lane by lane.
struct Sgp4BlockPlaces {
    std::int32_t index[sgp4_block_lanes];  // the satellite in each lane, as the caller numbered it; -1 for none
    Sgp4Result result[sgp4_block_lanes];   // NotInitialised for a satellite without a model
    // where result is Ok: the position (km) and the velocity (km/s) in TEME
    double x[sgp4_block_lanes], y[sgp4_block_lanes], z[sgp4_block_lanes];
    double vx[sgp4_block_lanes], vy[sgp4_block_lanes], vz[sgp4_block_lanes];
};

// A batch of models. Plain data behind the functions below; moved, never copied.
struct Sgp4Batch {
    Sgp4Batch() = default;
    Sgp4Batch(Sgp4Batch&&) = default;
    Sgp4Batch& operator=(Sgp4Batch&&) = default;
    Sgp4Batch(const Sgp4Batch&) = delete;
    Sgp4Batch& operator=(const Sgp4Batch&) = delete;

    SimdLevel level = SimdLevel::Generic;
    // Each branch's blocks, one after another in the order of the branches: block b's fields
    // start at fields[b] within its branch's array, field f of lane l at f * 8 + l (64-byte
    // aligned, so that a field of a block is one line of the cache).
    std::size_t first_block[sgp4_branch_count + 1] = {};
    std::unique_ptr<double[]> storage[sgp4_branch_count];
    double* fields[sgp4_branch_count] = {};
    std::vector<std::int32_t> index;  // 8 a block: the caller's number of the satellite in each lane, or -1
    std::vector<std::uint8_t> live;   // 8 a block: 1 where a model the theory accepted is in the lane
    // the constant phases of the resonance terms, synchronous and half-day: sine and cosine of
    // each, the same for every orbit and so kept once
    double phases[2][10] = {};
    // a block of stand-ins for each branch, that an empty block is filled with
    std::vector<double> stand_ins[sgp4_branch_count];
};

// Lays the batch out for count satellites, satellite i of branch branches[i], each branch's in
// the order given, and writes satellite i's slot to slot_of[i]. Every lane is empty until a
// model is put into it. The batch computes at chosen_simd_level().
void sgp4_batch_lay_out(Sgp4Batch& batch, const Sgp4Branch* branches, std::size_t count, std::uint32_t* slot_of);

// The same in two steps, for a batch built on several threads: sgp4_batch_plan lays the batch
// out and leaves its lanes unwritten, and sgp4_batch_fill_stand_ins empties the blocks from
// first up to last, as sgp4_batch_lay_out leaves them; different blocks may be filled on
// different threads at once. Every block must be filled before a model is put into it or it
// is placed.
void sgp4_batch_plan(Sgp4Batch& batch, const Sgp4Branch* branches, std::size_t count, std::uint32_t* slot_of);
void sgp4_batch_fill_stand_ins(Sgp4Batch& batch, std::size_t first, std::size_t last);

// Puts a satellite's model into its slot, under the caller's number index. A model that is not
// ready, or takes another branch than the slot's, leaves the lane answering NotInitialised.
void sgp4_batch_put(Sgp4Batch& batch, std::uint32_t slot, std::int32_t index, const Sgp4Model& model);

// lays out and fills the batch from count models, numbered 0 to count - 1 (those not ready are
// left out)
void sgp4_batch_of_models(Sgp4Batch& batch, const Sgp4Model* models, std::size_t count);

// empties the batch and frees its memory
void sgp4_batch_clear(Sgp4Batch& batch);

std::size_t sgp4_batch_blocks(const Sgp4Batch& batch);
// the bytes the batch holds
std::size_t sgp4_batch_bytes(const Sgp4Batch& batch);

// Computes at the level given from now on; false (and nothing changed) where this processor
// lacks it.
bool sgp4_batch_use_level(Sgp4Batch& batch, SimdLevel level);

// Every satellite of the block at seconds since 1970, each at its minutes from its own epoch
// (sgp4_minutes_at), as sgp4_propagate places it.
void sgp4_batch_place(Sgp4Batch& batch, std::size_t block, double seconds, Sgp4BlockPlaces& out);
// the same, every satellite at the same minutes from its own epoch
void sgp4_batch_place_at_minutes(Sgp4Batch& batch, std::size_t block, double minutes, Sgp4BlockPlaces& out);
