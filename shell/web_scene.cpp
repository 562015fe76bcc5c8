// SPDX-License-Identifier: MIT
// Scenes from the web: a URL named at start, fetched into the cache before the window opens,
// and Update, which fetches it again on a thread of its own while the scene runs on.
//
// The fetching thread owns its request and the record it reports into, which it shares with the
// program's thread under a lock; it touches nothing of the scene. Whether a download reads is
// asked of the scene loader without writing the scene; the program's thread swaps the new scene
// in once the fetch is over.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "model/catalogue.h"
#include "model/printable_text.h"
#include "model/scene.h"
#include "model/scene_file.h"
#include "net/fetch.h"
#include "render/window_message.h"
#include "shell/shell.h"

namespace {

bool refresh_at_start = false;
std::string scene_address;  // the URL the scene was fetched from; "" for a file of the user's

FetchRequest scene_request(const std::string& url, bool refresh)
{
    FetchRequest request;
    request.url = url;
    request.refresh = refresh;
    request.body_reads = [](const std::string& path, std::string& why) { return scene_file_reads(path.c_str(), why); };
    return request;
}

// What an Update's fetch has come to, shared by the program's thread and the fetching one.
struct UpdateFetch {
    std::mutex mutex;
    std::condition_variable ended;
    std::int64_t received = 0;   // under the lock, as are the two below
    std::int64_t total = -1;
    bool finished = false;
    FetchResult result;          // the fetching thread's until finished
    bool stop = false;           // the program is ending: give up
};
std::shared_ptr<UpdateFetch> update;  // while one is under way
std::string update_address;           // the URL it fetches
std::thread update_thread;
std::int64_t shown_received = -1;     // the progress last put in the window

// the catalogue number of the satellite chosen now, or -1
std::int64_t chosen_catalogue_number()
{
    std::int32_t index = selected_catalogue_index();
    // the first satellites of a TLE file are bodies too, selected as bodies
    if (index < 0 && selected_body >= 1 && selected_body <= catalogue_bodies &&
        selected_body <= static_cast<std::int32_t>(catalogue.size()))
        index = selected_body - 1;
    return index >= 0 ? catalogue[static_cast<std::size_t>(index)].elements.catalogue_number : -1;
}

void choose_catalogue_number(std::int64_t number)
{
    if (number < 0) return;
    for (std::size_t i = 0; i < catalogue.size(); ++i)
        if (catalogue[i].elements.catalogue_number == number) {
            choose_catalogue_satellite(nullptr, static_cast<int>(i));
            return;
        }
}

// each line of text on standard error, after the program's name
void say_lines(const std::string& text)
{
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::fprintf(stderr, "varnolt: %s\n", text.substr(at, end - at).c_str());
        at = end + 1;
    }
}

// the first line of a text
std::string first_line(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

void swap_in(const FetchResult& result)
{
    const std::string name = url_for_display(scene_address);
    if (!result.downloaded) {
        set_window_message("Update: the element sets are current (the server said so)", false);
        return;
    }
    const std::int64_t chosen = chosen_catalogue_number();
    const SceneReplacement done = replace_scene_from_file(result.path.c_str(), name.c_str());
    say_lines(done.told);
    if (!done.replaced) {
        set_window_message(("Update failed: " + printable_text(first_line(done.told)) + "; the scene stays").c_str(),
                           true);
        return;
    }
    choose_catalogue_number(chosen);
    const std::string said = done.satellites > 0
                                 ? "Updated: " + std::to_string(done.satellites) + " element sets, fetched just now"
                                 : "Updated: the scene, fetched just now";
    set_window_message(said.c_str(), false);
}

}  // namespace

void set_startup_refresh()
{
    refresh_at_start = true;
}

std::string scene_display_name(const std::string& named)
{
    return is_web_address(named) ? url_for_display(named) : named;
}

void forget_scene_address()
{
    scene_address.clear();
}

std::string fetch_startup_scene(const std::string& named)
{
    if (!is_web_address(named)) return named;
    scene_address = named;
    FetchRequest request = scene_request(named, refresh_at_start);
    request.progress = progress_on_stderr("varnolt", named);
    const FetchResult result = fetch_url(request);
    if (result.state != CopyState::Fresh) {
        std::fprintf(stderr, "varnolt: %s\n", result.line.c_str());
        const std::string shown = result.state == CopyState::Stale
                                      ? "Not updated: " + result.problem + "; the copy of " +
                                            age_text(result.age_seconds) + " ago is shown"
                                      : result.line;
        set_window_message(printable_text(shown).c_str(), true);
    }
    return result.path;
}

void start_scene_update(HWND window)
{
    if (update) return;  // one at a time: the one under way says when it is done
    if (scene_address.empty()) {
        set_window_message("Update: this scene was not read from the web (name its http:// or https:// URL "
                           "on the command line)",
                           true);
        InvalidateRect(window, nullptr, FALSE);
        return;
    }
    auto fetch = std::make_shared<UpdateFetch>();
    // An Update is asked for: the server is asked whatever the copy's age.
    FetchRequest request = scene_request(scene_address, true);
    request.progress = [fetch](std::int64_t received, std::int64_t total) {
        const std::lock_guard<std::mutex> lock(fetch->mutex);
        fetch->received = received;
        fetch->total = total;
        return !fetch->stop;
    };
    update_thread = std::thread([fetch, request] {
        FetchResult result = fetch_url(request);
        const std::lock_guard<std::mutex> lock(fetch->mutex);
        fetch->result = std::move(result);
        fetch->finished = true;
        fetch->ended.notify_all();
    });
    update = std::move(fetch);
    update_address = scene_address;
    shown_received = -1;
    set_window_message("Updating: asking the server...", false);
    InvalidateRect(window, nullptr, FALSE);
}

void poll_scene_update()
{
    if (!update) return;
    {
        const std::lock_guard<std::mutex> lock(update->mutex);
        if (!update->finished) {
            if (update->received != shown_received) {
                shown_received = update->received;
                set_window_message(("Updating: " + fetch_progress_text(update->received, update->total)).c_str(), false);
                repaint_scene();
            }
            return;
        }
    }
    update_thread.join();
    const FetchResult result = std::move(update->result);
    update.reset();
    if (update_address != scene_address) {
        // File opened another scene meanwhile: that one stays, and says what it had to say
        set_window_message("", false);
    } else if (result.state == CopyState::Fresh) {
        swap_in(result);
    } else {
        std::fprintf(stderr, "varnolt: %s\n", result.line.c_str());
        // the scene shown is the last good copy: how old it is tells the user what they look at
        const std::string kept = result.state == CopyState::Stale
                                     ? "; the scene stays, from the copy of " + age_text(result.age_seconds) + " ago"
                                     : "; the scene stays";
        set_window_message(printable_text("Update failed: " + result.problem + kept).c_str(), true);
    }
    repaint_scene();
}

bool end_scene_update()
{
    if (!update) return true;
    std::unique_lock<std::mutex> lock(update->mutex);
    update->stop = true;
    // A transfer stops at its next word of progress, within a second or so; one stuck in a
    // wait of the system's is left to end with the process.
    const bool ended = update->ended.wait_for(lock, std::chrono::seconds(3), [&] { return update->finished; });
    lock.unlock();
    if (ended) update_thread.join();
    else update_thread.detach();
    update.reset();
    return ended;
}
