// SPDX-License-Identifier: MIT
// The batch: its layout, the models put into it field by field, and the choice of the build that
// places a block (orbit/sgp4_lanes.cpp).
#include "orbit/sgp4_batch.h"

#include <algorithm>
#include <cstdint>

#include "orbit/sgp4_batch_layout.h"
#include "orbit/sgp4_place.h"
#include "orbit/sgp4_terms.h"

namespace {

namespace fields = sgp4_fields;

// Each branch's allocation is longer by this many doubles, so its first block can be moved up to a
// 64-byte boundary without running past the end.
constexpr std::size_t line_doubles = 8;  // 64 bytes

int branch_number(Sgp4Branch branch)
{
    return static_cast<int>(branch);
}

// The size of one block in doubles, every field times every lane. Field f of lane l lies at f *
// sgp4_block_lanes + l, so the same field of neighbouring satellites is contiguous.
std::size_t lane_doubles(int branch)
{
    return static_cast<std::size_t>(fields::count_of(static_cast<Sgp4Branch>(branch))) * sgp4_block_lanes;
}

// Element sets that take each branch, worked in the lanes that hold no satellite: placed at
// their own epochs, they keep every instruction of a block on ordinary numbers.
TleRecord stand_in(double bstar, double inclination, double eccentricity, double arg_perigee, double mean_motion)
{
    return TleRecord{.epoch_days_since_1970 = 20454.0, .bstar = bstar, .inclination = inclination, .raan = 10.0,
                     .eccentricity = eccentricity, .arg_perigee = arg_perigee, .mean_anomaly = 0.0,
                     .mean_motion = mean_motion};
}
// Indexed by branch number, so the order must be that of Sgp4Branch. The mean motions pick the
// theory: 2.5 revolutions a day is a period of 576 minutes, past the 225 where deep space begins,
// while 15.5 is about 93.
const TleRecord stand_ins[sgp4_branch_count] = {
    stand_in(1e-5, 51.6, 0.0004, 90.0, 15.5),   // near-earth
    stand_in(1e-4, 51.6, 0.001, 90.0, 16.3),    // a perigee under 220 km
    stand_in(0.0, 55.0, 0.005, 90.0, 2.5),      // deep space
    stand_in(0.0, 0.05, 0.0002, 90.0, 1.0027),  // synchronous
    stand_in(0.0, 63.4, 0.72, 270.0, 2.0056),   // half-day
};

// the fields of a block of the batch's, and where its lane's fields begin
double* block_fields(const Sgp4Batch& batch, int branch, std::size_t block)
{
    // Blocks are numbered through the whole batch but each branch has its own storage, so the
    // branch's first block is taken off before scaling.
    return batch.fields[branch] + (block - batch.first_block[branch]) * lane_doubles(branch);
}

int branch_of_block(const Sgp4Batch& batch, std::size_t block)
{
    // An empty branch starts where the next one does, and >= steps over it: with first blocks 0,
    // 2, 2, 5, block 2 belongs to branch 2, not 1. A block past the end would come out as the last
    // branch, so callers check the range first.
    int branch = 0;
    while (branch + 1 < sgp4_branch_count && block >= batch.first_block[branch + 1]) ++branch;
    return branch;
}

void write_state(double* lane, int first, const Sgp4ResonanceState& s)
{
    namespace state = fields::state;
    lane[(first + state::atime) * sgp4_block_lanes] = s.atime;
    lane[(first + state::xli) * sgp4_block_lanes] = s.xli;
    lane[(first + state::xni) * sgp4_block_lanes] = s.xni;
    lane[(first + state::xldot) * sgp4_block_lanes] = s.xldot;
    lane[(first + state::xndt) * sgp4_block_lanes] = s.xndt;
    lane[(first + state::xnddt) * sgp4_block_lanes] = s.xnddt;
}

// Writes the fields of model that its branch reads into the lane whose first field is at lane.
void write_lane(double* lane, Sgp4Branch branch, const Sgp4Model& m)
{
    // lane already points at the satellite's own column, so stepping by sgp4_block_lanes goes from
    // field to field and leaves the other lanes of the block untouched.
    const auto put = [lane](int field, double value) { lane[field * sgp4_block_lanes] = value; };
    put(fields::epoch, m.epoch_days_since_1970);
    put(fields::mo, m.mo);
    put(fields::mdot, m.mdot);
    put(fields::argpo, m.argpo);
    put(fields::argpdot, m.argpdot);
    put(fields::nodeo, m.nodeo);
    put(fields::nodedot, m.nodedot);
    put(fields::nodecf, m.nodecf);
    put(fields::ecco, m.ecco);
    put(fields::cc1, m.cc1);
    // The product is formed once here; sgp4_propagate multiplies the same two factors before the
    // time, so the rounding is the same.
    put(fields::bstar_cc4, m.bstar * m.cc4);
    put(fields::t2cof, m.t2cof);
    put(fields::no, m.no);
    put(fields::ao, m.ao);
    if (branch == Sgp4Branch::NearEarth || branch == Sgp4Branch::NearEarthLowPerigee) {
        namespace near = fields::near;
        put(near::sinio, m.sinio);
        put(near::cosio, m.cosio);
        // With simple_drag set, propagation takes none of the higher drag terms that follow, and
        // sgp4_init leaves d2 to t5cof at zero.
        if (branch == Sgp4Branch::NearEarthLowPerigee) return;
        // Values meet their fields by position alone, so this order must be that of the field
        // numbers from eta on.
        const double third_order[] = {m.eta, m.omgcof, m.xmcof, m.delmo, m.sinmao, m.d2, m.d3, m.d4,
                                      m.t3cof, m.t4cof, m.t5cof, m.bstar * m.cc5};
        for (int k = 0; k < near::count - near::eta; ++k) put(near::eta + k, third_order[k]);
        return;
    }
    namespace deep = fields::deep;
    const Sgp4DeepSpace& d = m.deep;
    const double deep_fields[] = {
        m.inclo, m.sinio, m.cosio, m.sinnodeo, m.cosnodeo, d.dedt, d.didt, d.dmdt, d.dnodt, d.domdt,
        d.solar_anomaly_sc.s, d.solar_anomaly_sc.c, d.lunar_anomaly_sc.s, d.lunar_anomaly_sc.c,
        d.se2, d.se3, d.si2, d.si3, d.sl2, d.sl3, d.sl4, d.sgh2, d.sgh3, d.sgh4, d.sh2, d.sh3,
        d.le2, d.le3, d.li2, d.li3, d.ll2, d.ll3, d.ll4, d.lgh2, d.lgh3, d.lgh4, d.lh2, d.lh3,
    };
    // Catches a field added to only one of the two lists; it cannot see two entries exchanged.
    static_assert(std::size(deep_fields) == deep::count - deep::inclo);
    for (int k = 0; k < deep::count - deep::inclo; ++k) put(deep::inclo + k, deep_fields[k]);
    if (branch == Sgp4Branch::DeepSpace) return;
    namespace resonant = fields::resonant;
    put(resonant::inverse_no, m.inverse_no);
    put(resonant::xfact, d.xfact);
    put(resonant::gsto, d.gsto);
    if (branch == Sgp4Branch::Synchronous) {
        const double del[] = {d.del1, d.del2, d.del3};
        for (int k = 0; k < fields::synchronous_coefficients; ++k) put(resonant::coefficients + k, del[k]);
    } else {
        // Only the half-day branch gets this far, the other four having returned or been taken
        // above.
        const double dnnn[] = {d.d2201, d.d2211, d.d3210, d.d3222, d.d4410, d.d4422, d.d5220, d.d5232, d.d5421, d.d5433};
        for (int k = 0; k < fields::half_day_coefficients; ++k) put(resonant::coefficients + k, dnnn[k]);
    }
    // The integrator's states are copied with the coefficients, so the lane starts from where the
    // model's own integration stood, and later calls on the model do not reach the batch.
    const int states = fields::states_of(branch);
    write_state(lane, states + fields::epoch_state * fields::state::size, d.resonance_epoch);
    write_state(lane, states + fields::last_state * fields::state::size, d.resonance_last);
    write_state(lane, states + fields::checkpoint_state * fields::state::size, d.resonance_checkpoint);
}

// Whether this program holds code for the level, whatever the processor can run;
// sgp4_batch_use_level asks about both.
bool level_built(SimdLevel level)
{
#ifdef VARNOLT_X86_BUILDS
    (void)level;
    return true;
#else
    return level == SimdLevel::Generic;
#endif
}

Sgp4LanesPlace build_of(SimdLevel level)
{
#ifdef VARNOLT_X86_BUILDS
    switch (level) {
    case SimdLevel::Avx512: return sgp4_lanes_place_avx512;
    case SimdLevel::Avx2: return sgp4_lanes_place_avx2;
    case SimdLevel::Sse2: return sgp4_lanes_place_sse2;
    case SimdLevel::Generic: break;
    }
#else
    (void)level;
#endif
    return sgp4_lanes_place_generic;
}

// Places one block: finds its branch and fields, turns the time into minutes for each lane, runs
// the build for the batch's level and adds the satellites' indices to the result. The block must
// be below sgp4_batch_blocks.
void place(Sgp4Batch& batch, std::size_t block, double time, bool in_minutes, Sgp4BlockPlaces& out)
{
    const int branch = branch_of_block(batch, block);
    double* lane_fields = block_fields(batch, branch, block);
    double minutes[sgp4_block_lanes];
    // One clock time is a different number of minutes for each satellite, since each lane has its
    // own epoch; a time given in minutes is used for all lanes as it is.
    for (int l = 0; l < sgp4_block_lanes; ++l)
        minutes[l] = in_minutes ? time : sgp4_minutes_from_epoch(lane_fields[fields::epoch * sgp4_block_lanes + l], time);
    // Row 1 of the phases is the half-day resonance's and row 0 the synchronous one's. The
    // branches without resonance are handed row 0 too.
    const Sgp4LaneBlock lanes{static_cast<Sgp4Branch>(branch), lane_fields, minutes,
                              &batch.live[block * sgp4_block_lanes],
                              batch.phases[branch == branch_number(Sgp4Branch::HalfDay) ? 1 : 0]};
    build_of(batch.level)(lanes, out);
    // Lanes without a satellite carry -1 here, from sgp4_batch_plan.
    std::copy_n(&batch.index[block * sgp4_block_lanes], sgp4_block_lanes, out.index);
}

}  // namespace

void sgp4_batch_clear(Sgp4Batch& batch)
{
    batch = Sgp4Batch{};
}

// Counts the satellites of each branch, reserves whole blocks for them and gives each a slot. The
// fields are not yet written: sgp4_batch_fill_stand_ins must follow before models are put in.
// slot_of needs room for count entries.
void sgp4_batch_plan(Sgp4Batch& batch, const Sgp4Branch* branches, std::size_t count, std::uint32_t* slot_of)
{
    sgp4_batch_clear(batch);
    // Set after the clearing, which would undo it. A level chosen with sgp4_batch_use_level is
    // therefore lost at the next plan.
    batch.level = chosen_simd_level();
    std::size_t filled[sgp4_branch_count] = {};
    for (std::size_t i = 0; i < count; ++i) ++filled[branch_number(branches[i])];
    // Rounded up, as a block holds one branch only: with 8 lanes, 9 satellites would take (9 + 7)
    // / 8 = 2 blocks, and none would take 7 / 8 = 0.
    for (int b = 0; b < sgp4_branch_count; ++b)
        batch.first_block[b + 1] = batch.first_block[b] + (filled[b] + sgp4_block_lanes - 1) / sgp4_block_lanes;
    const std::size_t blocks = batch.first_block[sgp4_branch_count];
    batch.index.assign(blocks * sgp4_block_lanes, -1);
    batch.live.assign(blocks * sgp4_block_lanes, 0);

    for (int b = 0; b < sgp4_branch_count; ++b) {
        const std::size_t doubles = (batch.first_block[b + 1] - batch.first_block[b]) * lane_doubles(b);
        if (doubles == 0) continue;
        // Written by sgp4_batch_fill_stand_ins; a hundred thousand satellites' fields are tens
        // of megabytes, whose first writing is best shared among threads.
        batch.storage[b] = std::make_unique_for_overwrite<double[]>(doubles + line_doubles);
        const auto address = reinterpret_cast<std::uintptr_t>(batch.storage[b].get());
        // The doubles to the next 64-byte boundary: an address 2 doubles past one gives 8 - 2 = 6,
        // and one already on it gives 8 % 8 = 0. At most 7 are skipped, within the 8 reserved.
        const std::size_t skip = (line_doubles - (address / sizeof(double)) % line_doubles) % line_doubles;
        batch.fields[b] = batch.storage[b].get() + skip;
        Sgp4Model stand_in{};
        sgp4_init(stand_ins[b], stand_in);
        batch.stand_ins[b].resize(lane_doubles(b));
        // The same model goes into every lane, which makes filling a block a single copy.
        for (int l = 0; l < sgp4_block_lanes; ++l)
            write_lane(batch.stand_ins[b].data() + l, static_cast<Sgp4Branch>(b), stand_in);
    }
    sgp4_terms::SinCos phases[5];
    for (int resonance = 1; resonance <= 2; ++resonance) {
        sgp4_terms::resonance_phases(resonance, phases);
        for (int k = 0; k < 5; ++k) {
            batch.phases[resonance - 1][2 * k] = phases[k].s;
            batch.phases[resonance - 1][2 * k + 1] = phases[k].c;
        }
    }

    // Satellites of a branch take consecutive slots in the order given. sgp4_batch_put divides a
    // slot by the lane count to get the block back, with the lane as remainder.
    std::size_t next[sgp4_branch_count] = {};
    for (std::size_t i = 0; i < count; ++i) {
        const int b = branch_number(branches[i]);
        slot_of[i] = static_cast<std::uint32_t>(batch.first_block[b] * sgp4_block_lanes + next[b]++);
    }
}

void sgp4_batch_fill_stand_ins(Sgp4Batch& batch, std::size_t first, std::size_t last)
{
    last = std::min(last, sgp4_batch_blocks(batch));
    for (std::size_t block = first; block < last; ++block) {
        const int b = branch_of_block(batch, block);
        std::copy(batch.stand_ins[b].begin(), batch.stand_ins[b].end(), block_fields(batch, b, block));
    }
}

void sgp4_batch_lay_out(Sgp4Batch& batch, const Sgp4Branch* branches, std::size_t count, std::uint32_t* slot_of)
{
    sgp4_batch_plan(batch, branches, count, slot_of);
    sgp4_batch_fill_stand_ins(batch, 0, sgp4_batch_blocks(batch));
}

void sgp4_batch_put(Sgp4Batch& batch, std::uint32_t slot, std::int32_t index, const Sgp4Model& model)
{
    const std::size_t block = slot / sgp4_block_lanes;
    const int lane = static_cast<int>(slot % sgp4_block_lanes);
    if (block >= sgp4_batch_blocks(batch)) return;
    const int branch = branch_of_block(batch, block);
    batch.index[slot] = index;
    // Cleared first, so a model refused below leaves its slot marked as not live, though the index
    // is recorded.
    batch.live[slot] = 0;
    // The fields' layout depends on the branch, so a model of another branch would be written to
    // the wrong places or past the end of its block.
    if (!model.ready || branch_number(sgp4_branch(model)) != branch) return;
    write_lane(block_fields(batch, branch, block) + lane, static_cast<Sgp4Branch>(branch), model);
    batch.live[slot] = 1;
}

// Models that are not ready get no slot. The index kept for each of the others is its position in
// models, not its place among those accepted.
void sgp4_batch_of_models(Sgp4Batch& batch, const Sgp4Model* models, std::size_t count)
{
    std::vector<Sgp4Branch> branches;
    std::vector<std::int32_t> which;
    for (std::size_t i = 0; i < count; ++i) {
        if (!models[i].ready) continue;
        branches.push_back(sgp4_branch(models[i]));
        which.push_back(static_cast<std::int32_t>(i));
    }
    std::vector<std::uint32_t> slots(branches.size());
    sgp4_batch_lay_out(batch, branches.data(), branches.size(), slots.data());
    for (std::size_t k = 0; k < which.size(); ++k) sgp4_batch_put(batch, slots[k], which[k], models[which[k]]);
}

std::size_t sgp4_batch_blocks(const Sgp4Batch& batch)
{
    return batch.first_block[sgp4_branch_count];
}

std::size_t sgp4_batch_bytes(const Sgp4Batch& batch)
{
    std::size_t bytes = batch.index.capacity() * sizeof(std::int32_t) + batch.live.capacity();
    for (int b = 0; b < sgp4_branch_count; ++b)
        if (batch.storage[b]) bytes += ((batch.first_block[b + 1] - batch.first_block[b]) * lane_doubles(b) + line_doubles) * sizeof(double);
    return bytes;
}

// A refused level leaves the batch's as it was. The comparison relies on SimdLevel's values rising
// with what the processor must support.
bool sgp4_batch_use_level(Sgp4Batch& batch, SimdLevel level)
{
    if (!level_built(level) || static_cast<int>(level) > static_cast<int>(processor_simd_level())) return false;
    batch.level = level;
    return true;
}

void sgp4_batch_place(Sgp4Batch& batch, std::size_t block, double seconds, Sgp4BlockPlaces& out)
{
    place(batch, block, seconds, false, out);
}

// Here every satellite is placed at the same time after its own epoch, so the places in a block
// generally belong to different moments.
void sgp4_batch_place_at_minutes(Sgp4Batch& batch, std::size_t block, double minutes, Sgp4BlockPlaces& out)
{
    place(batch, block, minutes, true, out);
}
