/*
 * Expands variables in one left-to-right pass over the text, looking each name up through an
 * expansion_environment, then swaps a leading ~ for the profile folder. The ~ test uses the text
 * as written, so a ~ that a value brings in is never replaced. A failed lookup without a fallback
 * ends expansion with that lookup's error.
 */
#include "text/expand_path.h"

#include "process/environment.h"
#include "files/known_folders.h"
#include "text/letter_or_digit.h"
#include "text/utf8.h"

namespace common {
namespace {

bool is_name_character(char32_t c) {
  if (c == '_') return true;
  // A code point decoded as utf8::kInvalid ends a name rather than joining it.
  if (c == utf8::kInvalid) return false;
  return is_letter_or_digit(c);
}

// The variable's value, or the error that names it.
Result<std::string> look_up(const std::string& name, const expansion_environment& environment) {
  auto value = environment.variable(name);
  std::string cause;
  if (!value) {
    cause = "environment variable not found";
  } else if (!utf8::is_valid(*value)) {
    // The bad value appears in the message only after utf8::to_valid has made it valid.
    cause = "environment variable was not valid unicode: " + utf8::to_valid(*value);
  } else {
    return std::move(*value);
  }
  return Error{"error looking key '" + name + "' up: " + cause, cause};
}

Result<std::string> expand_variables(std::string_view text,
                                     const expansion_environment& environment) {
  if (text.find('$') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t dollar = text.find('$', pos);
    // When no $ remains, npos - pos still exceeds what is left, so substr appends the whole rest.
    out.append(text.substr(pos, dollar - pos));
    if (dollar == std::string_view::npos) break;
    pos = dollar + 1;
    // A lone $ at the very end is kept as written.
    if (pos == text.size()) {
      out += '$';
      break;
    }
    if (text[pos] == '$') {
      out += '$';
      ++pos;
    } else if (text[pos] == '{') {
      const std::size_t close = text.find('}', pos + 1);
      // An unclosed ${ is copied as is and the scan resumes after the {, so "${A" stays "${A".
      if (close == std::string_view::npos) {
        out += "${";
        ++pos;
        continue;
      }
      std::string_view inside = text.substr(pos + 1, close - pos - 1);
      std::string name(inside);
      std::optional<std::string_view> fallback;
      const std::size_t marker = inside.find(":-");
      // A marker at the start is not a default: ${:-x} looks up the variable named ":-x".
      if (marker != std::string_view::npos && marker > 0) {
        name = std::string(inside.substr(0, marker));
        fallback = inside.substr(marker + 2);
      }
      auto value = look_up(name, environment);
      if (value) {
        out += *value;
      } else if (fallback) {
        out += *fallback;
      } else {
        return value.failure();
      }
      pos = close + 1;
    } else {
      std::size_t end = pos;
      while (end < text.size()) {
        auto next = utf8::decode(text, end);
        if (!is_name_character(next.code_point)) break;
        end += next.length;
      }
      // A $ not followed by a name character, as in "$-", stays a plain dollar sign, and the scan
      // resumes at the -.
      if (end == pos) {
        out += '$';
        continue;
      }
      auto value = look_up(std::string(text.substr(pos, end - pos)), environment);
      if (!value) return value.failure();
      out += *value;
      pos = end;
    }
  }
  return out;
}

// Only a "~" the caller wrote counts; one that a value brings in stays.
bool starts_with_home(std::string_view text) {
  return !text.empty() && text[0] == '~' && (text.size() == 1 || text[1] == '/' || text[1] == '\\');
}

}  // namespace

expansion_environment process_environment() {
  return {.variable = environment_variable, .profile_dir = profile_dir};
}

Result<std::string> expand_path(std::string_view text, const expansion_environment& environment) {
  auto expanded = expand_variables(text, environment);
  if (!expanded || !starts_with_home(text)) return expanded;
  auto home = environment.profile_dir();
  // Without a usable profile folder the ~ stays in the result.
  if (!home || !utf8::is_valid(*home)) return expanded;
  // The expanded text still starts with the ~: for "~/a" and the folder "/h", "/h" + "/a" gives
  // "/h/a".
  return *home + expanded->substr(1);
}

Result<std::string> expand_path(std::string_view text) {
  return expand_path(text, process_environment());
}

}  // namespace common
