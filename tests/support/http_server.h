// SPDX-License-Identifier: MIT
// The download tests' own HTTP server (http_server.py beside this file), on 127.0.0.1 and a port
// of its own, serving the files of a folder the test writes; how each file is answered is chosen
// by a NAME.behave file beside it (the script says which answers there are). Needs
// PYTHON3_PROGRAM and VARNOLT_SOURCE_DIR.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

class TestHttpServer {
public:
    // serves root; speaks TLS with the certificate and key when they are given
    explicit TestHttpServer(const std::filesystem::path& root, const std::string& certificate = "",
                            const std::string& key = "")
        : root_(root)
    {
        // The tests talk to this server alone: a proxy named in the environment is not for it.
        setenv("no_proxy", "127.0.0.1", 1);
        setenv("NO_PROXY", "127.0.0.1", 1);
        std::vector<std::string> arguments{std::string(VARNOLT_SOURCE_DIR) + "/tests/support/http_server.py",
                                           root.string(), log_path()};
        if (!certificate.empty()) arguments.insert(arguments.end(), {certificate, key});
        const std::string port_file = (files_.path() / "port").string();
        process_ = std::make_unique<ChildProcess>(PYTHON3_PROGRAM, arguments, ".", port_file,
                                                  (files_.path() / "stderr").string());
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (port_ == 0 && process_->running() && std::chrono::steady_clock::now() < end) {
            const std::string text = read_text_file(port_file);
            if (text.find('\n') != std::string::npos) port_ = std::atoi(text.c_str());
            else std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        scheme_ = certificate.empty() ? "http" : "https";
    }

    bool started() const { return port_ > 0; }
    int port() const { return port_; }
    // why the server did not start: what it wrote on standard error
    std::string complaint() const { return read_text_file((files_.path() / "stderr").string()); }

    std::string url(const std::string& path) const
    {
        return scheme_ + "://127.0.0.1:" + std::to_string(port_) + path;
    }

    // puts a file where /file/NAME serves it, and says how it is to be answered ("" as usual)
    void put(const std::string& name, const std::string& body, const std::string& behaviour = "") const
    {
        std::ofstream(root_ / name, std::ios::binary) << body;
        behave(name, behaviour);
    }
    void behave(const std::string& name, const std::string& behaviour) const
    {
        std::error_code ignored;
        if (behaviour.empty()) std::filesystem::remove(root_ / (name + ".behave"), ignored);
        else std::ofstream(root_ / (name + ".behave")) << behaviour;
    }

    // every request so far whose line holds text, one line each: "GET /file/a inm=... ims=..."
    std::vector<std::string> requests(const std::string& text) const
    {
        std::vector<std::string> lines;
        std::ifstream log(log_path());
        for (std::string line; std::getline(log, line);)
            if (line.find(text) != std::string::npos) lines.push_back(line);
        return lines;
    }

    void stop() { process_.reset(); }

private:
    std::string log_path() const { return (files_.path() / "requests.log").string(); }

    std::filesystem::path root_;
    TempDir files_;
    std::unique_ptr<ChildProcess> process_;
    int port_ = 0;
    std::string scheme_;
};

// A self-signed certificate for 127.0.0.1, made for the test by openssl; false when it could not
// be made.
inline bool make_test_certificate(const std::filesystem::path& folder, std::string& certificate, std::string& key)
{
    certificate = (folder / "certificate.pem").string();
    key = (folder / "key.pem").string();
    ChildProcess openssl("openssl",
                         {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                          "-keyout", key, "-out", certificate, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                          "subjectAltName=IP:127.0.0.1"},
                         ".", (folder / "openssl.out").string(), (folder / "openssl.err").string());
    return openssl.wait_for_exit(60) == 0 && std::filesystem::exists(certificate);
}
