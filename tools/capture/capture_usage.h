#pragma once
// The --help text of quenvarra-capture.
#include <string>

// Built from the option table that the parser reads, so every option is listed as parsed.
std::string capture_usage();
