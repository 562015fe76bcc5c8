// SPDX-License-Identifier: MIT
// The satellite.js baseline of the SGP4 rows, run as a node process beside the benchmark:
// bench_orbit alternates its own rounds with this process's, which keep their JIT warm between
// rounds. The protocol is bench/sgp4_satellite_js.mjs's: one command line, one answer line.
#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

class SatelliteJs {
public:
    // Starts node on the harness with the two sets' lines, and the path of a catalogue's file
    // after them when given. ok() tells whether it answered "ready"; otherwise problem() says
    // why.
    SatelliteJs(const std::string& harness, const std::vector<std::string>& set_lines)
    {
        int to_child[2], from_child[2];
        if (pipe(to_child) != 0) {
            problem_ = "no pipe";
            return;
        }
        if (pipe(from_child) != 0) {
            close(to_child[0]);
            close(to_child[1]);
            problem_ = "no pipe";
            return;
        }
        std::vector<std::string> words{"node", harness};
        words.insert(words.end(), set_lines.begin(), set_lines.end());
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
        posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
        posix_spawn_file_actions_addclose(&actions, to_child[1]);
        posix_spawn_file_actions_addclose(&actions, from_child[0]);
        if (posix_spawnp(&pid_, "node", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(to_child[0]);
        close(from_child[1]);
        to_ = to_child[1];
        from_ = from_child[0];
        if (pid_ <= 0) {
            problem_ = "node could not be started";
            return;
        }
        // Loading the package and warming both paths up takes a second or two.
        const std::string first = read_line(120.0);
        if (first.rfind("ready", 0) == 0) {
            ok_ = true;
            std::sscanf(first.c_str(), "ready %lf %lf %lf", &warm_ns_[0], &warm_ns_[1], &warm_ns_[2]);
        } else {
            problem_ = first.empty() ? "node did not answer" : first;
        }
    }

    ~SatelliteJs()
    {
        if (to_ >= 0) close(to_);  // end of input: the harness ends
        if (from_ >= 0) close(from_);
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    SatelliteJs(const SatelliteJs&) = delete;
    SatelliteJs& operator=(const SatelliteJs&) = delete;

    bool ok() const { return ok_; }
    // the harness's last warm-up figures, ns per call of the near-earth set, the deep set and
    // the catalogue (0 without one)
    double warm_ns(int set) const { return warm_ns_[set]; }
    const std::string& problem() const { return problem_; }

    // one command, one answer; "" when the process is gone or silent for a minute
    std::string ask(const std::string& command)
    {
        if (!ok_) return "";
        const std::string line = command + "\n";
        if (write(to_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return "";
        return read_line(60.0);
    }

private:
    std::string read_line(double timeout_seconds)
    {
        std::string line;
        for (;;) {
            const std::size_t end = pending_.find('\n');
            if (end != std::string::npos) {
                line = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                return line;
            }
            pollfd p{from_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(timeout_seconds * 1000)) <= 0) return "";
            char buffer[4096];
            const ssize_t n = read(from_, buffer, sizeof buffer);
            if (n <= 0) return "";
            pending_.append(buffer, static_cast<std::size_t>(n));
        }
    }

    pid_t pid_ = -1;
    int to_ = -1;
    int from_ = -1;
    bool ok_ = false;
    double warm_ns_[3] = {0.0, 0.0, 0.0};
    std::string problem_;
    std::string pending_;
};
