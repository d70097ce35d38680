#pragma once

#include <string>
#include <string_view>

namespace qx {

// `text` safe between the tags of HTML or SVG and in a quoted attribute:
// & < > " ' as references, control characters other than tab and line
// feed (which XML has no place for) as U+FFFD.
std::string markupEscaped(std::string_view text);

}  // namespace qx
