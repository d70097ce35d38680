#include "text/utf8.h"

#include <utf8proc.h>

namespace qx {

Character firstCharacter(std::string_view text) {
  utf8proc_int32_t code = 0;
  utf8proc_ssize_t length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                                             static_cast<utf8proc_ssize_t>(text.size()), &code);
  if (length <= 0) return {text.substr(0, 1), 1};
  // Control characters (a form feed on paper) keep the one position they had.
  int width = code < 0x20 || code == 0x7f ? 1 : utf8proc_charwidth(code);
  return {text.substr(0, static_cast<size_t>(length)), width};
}

bool isShown(std::string_view character) {
  utf8proc_int32_t code = 0;
  if (utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(character.data()),
                       static_cast<utf8proc_ssize_t>(character.size()), &code) <= 0) {
    return false;
  }
  const utf8proc_category_t category = utf8proc_category(code);
  return category != UTF8PROC_CATEGORY_CC && category != UTF8PROC_CATEGORY_ZL &&
         category != UTF8PROC_CATEGORY_ZP;
}

bool isUtf8(std::string_view text) {
  while (!text.empty()) {
    utf8proc_int32_t code = 0;
    utf8proc_ssize_t length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                                               static_cast<utf8proc_ssize_t>(text.size()), &code);
    if (length <= 0) return false;
    text.remove_prefix(static_cast<size_t>(length));
  }
  return true;
}

int displayWidth(std::string_view text) {
  int width = 0;
  forEachCharacter(text, [&](Character character) { width += character.width; });
  return width;
}

}  // namespace qx
