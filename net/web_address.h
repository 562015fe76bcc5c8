// SPDX-License-Identifier: MIT
// The checks the layer makes of an address itself (inside net/; callers use net/fetch.h).
#pragma once

#include <string>
#include <string_view>

// why the URL is not one to fetch, or "" when it is: an http or https URL with a host, of a sane
// length, with no space or control character (which could change what a request line says)
std::string address_problem(std::string_view url);

// whether the URL's scheme is https
bool is_secure_address(std::string_view url);
