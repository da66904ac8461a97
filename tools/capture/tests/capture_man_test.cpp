// The manual page and --version: the page is generated from the option table, so every
// row appears as an option heading in roff with its value name; text is escaped so that
// no line of it is taken for a roff request.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "capture_man.h"
#include "capture_options.h"
#include "option_table.h"

namespace {

std::string roff_dashes(std::string text) {
  for (size_t at = 0; (at = text.find('-', at)) != std::string::npos; at += 2)
    text.insert(at, "\\");
  return text;
}

}  // namespace

TEST(CaptureManPage, ListsEveryOptionOfTheTableWithItsValue) {
  const std::string page = capture_man_page("9.8.7");
  EXPECT_EQ(page.rfind(".TH QUENVARRA\\-CAPTURE 1 ", 0), 0u);
  EXPECT_NE(page.find("\"quenvarra 9.8.7\""), std::string::npos);
  for (const CaptureOption& option : CAPTURE_OPTIONS) {
    std::string head = "\\fB" + roff_dashes(option.name) + "\\fR";
    if (option.value_name) head += " \\fI" + roff_dashes(option.value_name) + "\\fR";
    EXPECT_NE(page.find(head + "\n"), std::string::npos) << head;
  }
}

TEST(CaptureManPage, NoTextLineIsARequest) {
  const std::string page = capture_man_page("1.0 (git v1-2-gabc)");
  std::istringstream lines(page);
  const std::vector<std::string> requests = {".TH", ".SH", ".SS", ".TP", ".PP",
                                             ".B ", ".BR", ".br", ".nf", ".fi"};
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || (line[0] != '.' && line[0] != '\'')) continue;
    bool known = false;
    for (const std::string& request : requests) known = known || line.rfind(request, 0) == 0;
    EXPECT_TRUE(known) << line;
  }
  EXPECT_EQ(page.find("--"), std::string::npos) << "an unescaped minus sign";
}

TEST(CaptureOptions, VersionEndsTheParseLikeHelp) {
  CaptureOptions o;
  std::string error;
  const char* argv[] = {"quenvarra-capture", "--version", "--fps", "0"};
  ASSERT_TRUE(capture_options_parse(4, argv, o, error)) << error;
  EXPECT_TRUE(o.version);
  EXPECT_FALSE(o.help);
  const char* help_argv[] = {"quenvarra-capture", "--help"};
  ASSERT_TRUE(capture_options_parse(2, help_argv, o, error)) << error;
  EXPECT_FALSE(o.version);
}
