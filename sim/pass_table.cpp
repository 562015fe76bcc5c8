// SPDX-License-Identifier: MIT
// The pass table's search on the catalogue's workers.
//
// The search holds copies of what it places (the element records, the bodies of an orbit
// file), so that a file loaded while it runs changes nothing under the workers. Each worker
// writes the passes of its satellites into those satellites' own lists and counts each one
// done; the program's thread reads the lists only once the count says all are done, and it
// frees or reuses the search's memory only after the pool has let go of the job.
#include "sim/pass_table.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "model/catalogue.h"
#include "model/printable_text.h"
#include "model/scene.h"
#include "orbit/sgp4_place.h"
#include "sim/catalogue_motion.h"
#include "sim/worker_pool.h"

namespace {

enum class Placing { Sgp4FromElements, Sgp4, Kepler, None };

struct Item {
    Placing placing = Placing::None;
    TleRecord elements{};     // Sgp4FromElements: started into model by the worker
    Sgp4Model model{};        // Sgp4 and Sgp4FromElements
    std::size_t body = 0;     // Kepler: in Search::bodies
    std::vector<Pass> passes; // the worker's
};

struct Search {
    PassTableRequest request;
    std::vector<PassTableSatellite> satellites;
    std::vector<Item> items;  // one per satellite
    std::vector<Body> bodies; // copies of the Kepler bodies
    std::vector<PassTableRow> rows;
    std::atomic<std::size_t> done{0};
    std::atomic<bool> dropped{false};
    bool started = false;
    bool in_hand = false;     // handed to the pool and not yet waited for
    bool collected = false;
};

// Made once and never freed: a job may still be in the pool's hands when the program ends, and
// the pool, another file's, may outlive anything of this file's.
Search& search = *new Search;

void search_slice(void* context, std::size_t first, std::size_t last)
{
    Search& s = *static_cast<Search*>(context);
    for (std::size_t i = first; i < last; ++i) {
        Item& item = s.items[i];
        if (!s.dropped.load(std::memory_order_relaxed)) {
            if (item.placing == Placing::Sgp4FromElements)
                item.placing = sgp4_init(item.elements, item.model) == Sgp4Result::Ok ? Placing::Sgp4 : Placing::None;
            if (item.placing == Placing::Sgp4 || item.placing == Placing::Kepler) {
                const PassBody body = item.placing == Placing::Sgp4 ? pass_body_of_sgp4(item.model)
                                                                    : pass_body_of_kepler(s.bodies[item.body]);
                find_passes(body, s.request.observer, s.request.start, s.request.end, s.request.min_elevation,
                            item.passes);
            }
        }
        s.done.fetch_add(1, std::memory_order_release);
    }
}

std::string body_name(const Body& body)
{
    return printable_text(std::string_view(body.name, strnlen(body.name, name_length)));
}

void add_catalogue_satellite(std::int32_t index)
{
    const CatalogueSatellite& satellite = catalogue[static_cast<std::size_t>(index)];
    search.satellites.push_back(PassTableSatellite{satellite.name, satellite.elements.catalogue_text, true, index});
    Item item;
    item.placing = Placing::Sgp4FromElements;
    item.elements = satellite.elements;
    search.items.push_back(std::move(item));
}

// a body of the table placed as the viewer places it: by its lines, or by Kepler's equation
void add_body(int index)
{
    const Body& body = body_table[index];
    PassTableSatellite satellite{body_name(body), "", false, index};
    Item item;
    if (body.motion == Sgp4) {
        TleProblem why;
        item.placing = sgp4_model_from_lines(body, item.model, why) ? Placing::Sgp4 : Placing::None;
    } else {
        item.placing = Placing::Kepler;
        item.body = search.bodies.size();
        search.bodies.push_back(body);
    }
    search.satellites.push_back(std::move(satellite));
    search.items.push_back(std::move(item));
}

// Lets the pool go of the job in hand, dropped or done.
void release_job()
{
    if (!search.in_hand) return;
    catalogue_workers().wait();
    search.in_hand = false;
}

void collect_rows()
{
    if (search.collected || !pass_table_done()) return;
    release_job();
    std::vector<PassTableRow>& rows = search.rows;
    rows.clear();
    for (std::size_t i = 0; i < search.items.size(); ++i)
        for (const Pass& pass : search.items[i].passes) rows.push_back(PassTableRow{static_cast<std::int32_t>(i), pass});
    std::stable_sort(rows.begin(), rows.end(), [](const PassTableRow& a, const PassTableRow& b) {
        return a.pass.rise < b.pass.rise || (a.pass.rise == b.pass.rise && a.pass.culmination < b.pass.culmination);
    });
    search.collected = true;
    // the lists and models are the rows' now
    std::vector<Item>().swap(search.items);
    std::vector<Body>().swap(search.bodies);
}

}  // namespace

bool start_pass_table(const PassTableRequest& request)
{
    drop_pass_table();
    search.request = request;
    search.dropped = false;
    search.done = 0;
    search.collected = false;
    if (request.all) {
        if (!catalogue.empty()) {
            for (std::size_t i = 0; i < catalogue.size(); ++i) add_catalogue_satellite(static_cast<std::int32_t>(i));
        } else {
            for (int i = 1; i < body_count; ++i) add_body(i);
        }
    } else if (const std::int32_t chosen = selected_catalogue_index(); chosen >= catalogue_bodies) {
        add_catalogue_satellite(chosen);
    } else if (selected_body >= 1 && selected_body < body_count) {
        add_body(selected_body);
    }
    if (search.items.empty()) return false;
    search.started = true;
    search.in_hand = true;
    catalogue_workers().start(search.items.size(), search_slice, &search);
    return true;
}

bool pass_table_started()
{
    return search.started;
}

double pass_table_progress()
{
    const std::size_t count = search.collected ? 1 : search.items.size();
    if (count == 0) return 0.0;
    return search.collected ? 1.0 : static_cast<double>(search.done.load(std::memory_order_acquire)) / count;
}

bool pass_table_done()
{
    if (!search.started) return false;
    return search.collected || search.done.load(std::memory_order_acquire) == search.items.size();
}

void wait_for_pass_table()
{
    if (!search.started) return;
    release_job();
    collect_rows();
}

void drop_pass_table()
{
    search.dropped = true;
    release_job();
    search.started = false;
    search.collected = false;
    std::vector<Item>().swap(search.items);
    std::vector<Body>().swap(search.bodies);
    std::vector<PassTableRow>().swap(search.rows);
    std::vector<PassTableSatellite>().swap(search.satellites);
}

const std::vector<PassTableSatellite>& pass_table_satellites()
{
    return search.satellites;
}

const std::vector<PassTableRow>& pass_table_rows()
{
    collect_rows();
    return search.rows;
}

const PassTableRequest& pass_table_request()
{
    return search.request;
}
