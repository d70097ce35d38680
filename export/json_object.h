#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

// A JSON object written member by member: figures go in as the digits of
// their number text, which a JSON library would turn into a float's
// shortest form; strings go through the library's escaping. It writes into
// a string of its own, or appends to one it is given (a buffer kept from
// loan to loan, so that the heap neither grows nor shrinks for each). A
// value of one thread at a time.
class JsonObject {
 public:
  JsonObject() : text_(own_) { text_ += '{'; }
  explicit JsonObject(std::string& out) : text_(out) { text_ += '{'; }
  JsonObject(const JsonObject&) = delete;
  JsonObject& operator=(const JsonObject&) = delete;

  JsonObject& number(std::string_view key, std::string_view digits) {
    keyed(key);
    text_ += digits;
    return *this;
  }
  JsonObject& string(std::string_view key, std::string_view value) {
    keyed(key);
    text_ += nlohmann::json(std::string(value)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return *this;
  }
  JsonObject& null(std::string_view key) { return number(key, "null"); }
  // The value when there is one, else null.
  JsonObject& numberOrNull(std::string_view key, const std::optional<std::string>& digits) {
    return digits ? number(key, *digits) : null(key);
  }
  JsonObject& stringOrNull(std::string_view key, const std::optional<std::string>& value) {
    return value ? string(key, *value) : null(key);
  }
  JsonObject& raw(std::string_view key, std::string_view json) { return number(key, json); }
  // The key, for a value the caller appends to the text in place.
  std::string& member(std::string_view key) {
    keyed(key);
    return text_;
  }
  // The object closed: its text, or for a given string nothing (the text is in it).
  std::string done() {
    text_ += '}';
    return std::move(own_);
  }

 private:
  // `,"key":` in one append: the keys are the writer's own short names.
  void keyed(std::string_view key) {
    char text[64];
    char* p = text;
    if (!first_) *p++ = ',';
    first_ = false;
    *p++ = '"';
    if (key.size() > sizeof text - 4) {
      text_.append(text, static_cast<size_t>(p - text));
      text_ += key;
      text_ += "\":";
      return;
    }
    p += key.copy(p, key.size());
    *p++ = '"';
    *p++ = ':';
    text_.append(text, static_cast<size_t>(p - text));
  }
  std::string own_;
  std::string& text_;
  bool first_ = true;
};

// The texts of JSON values as an array: "[a,b]".
inline std::string jsonArray(const std::vector<std::string>& values) {
  std::string text = "[";
  for (size_t i = 0; i < values.size(); ++i) text += (i == 0 ? "" : ",") + values[i];
  return text + "]";
}

}  // namespace qx
