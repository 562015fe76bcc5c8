// SPDX-License-Identifier: MIT
// fetch_once URL [--refresh] [--seconds S]: one fetch into the default cache folder, as a program
// of the Windows build does, for the check under Wine to drive against its own server. Prints
// what happened, one "key value" line each, and exits 0 (a current copy), 1 (an older copy
// stands in) or 2 (no copy).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "net/fetch.h"
#include "tests/support/element_lines.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("usage: fetch_once URL [--refresh] [--seconds S]\n", stderr);
        return 3;
    }
    FetchRequest request;
    request.url = argv[1];
    request.body_reads = holds_element_lines;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--refresh") == 0) request.refresh = true;
        else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) request.limits.transfer_seconds = std::atof(argv[++i]);
    }
    const FetchResult result = fetch_url(request);
    const char* states[] = {"fresh", "stale", "missing"};
    std::printf("state %s\nasked %s\ndownloaded %s\npath %s\nline %s\n", states[static_cast<int>(result.state)],
                result.asked ? "yes" : "no", result.downloaded ? "yes" : "no", result.path.c_str(), result.line.c_str());
    return static_cast<int>(result.state);
}
