#pragma once
// The manual page quenvarra-capture(1) in roff, its options read from the same table as
// --help and the parser, so the page lists exactly the options the tool takes.
#include <string>

std::string capture_man_page(const std::string& version);
