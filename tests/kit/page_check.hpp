// A cheap check of a written page, for the fuzz harness and the tests: the
// elements the page writes open and close in order (a list item's end tag
// may be left out, as HTML allows), and no text outside a
// tag holds a '<' (an unescaped name would). Returns false at the first
// fault.
#pragma once

#include <string_view>

namespace organdump::html {

bool page_well_formed(std::string_view page);

} // namespace organdump::html
