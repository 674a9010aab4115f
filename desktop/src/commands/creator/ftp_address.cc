#include "commands/creator/ftp_address.h"

#include <fmt/format.h>

#include <charconv>

namespace korrin::creator {
namespace {

bool is_host_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-' || c == '_';
}

// Hex digits, colons and dots, which also allow an IPv4 tail inside an IPv6 literal.
bool is_ipv6_char(char c) {
  return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || (c >= '0' && c <= '9') || c == ':' ||
         c == '.';
}

template <class Pred>
bool all_of(std::string_view text, Pred pred) {
  for (char c : text) {
    if (!pred(c)) return false;
  }
  return true;
}

}  // namespace

common::Result<FtpAddress> parse_ftp_address(std::string_view setting) {
  auto invalid = [&] { return common::Error{fmt::format("Invalid address: {}", setting)}; };
  FtpAddress address;
  std::string_view rest;
  if (!setting.empty() && setting.front() == '[') {
    std::size_t close = setting.find(']');
    if (close == std::string_view::npos) return invalid();
    std::string_view inner = setting.substr(1, close - 1);
    if (inner.empty() || !all_of(inner, is_ipv6_char)) return invalid();
    // The brackets stay in the host so the URL can use it as is.
    address.host = std::string(setting.substr(0, close + 1));
    rest = setting.substr(close + 1);
  } else {
    std::size_t colon = setting.find(':');
    std::string_view host = setting.substr(0, colon);
    if (host.empty() || !all_of(host, is_host_char)) return invalid();
    address.host = std::string(host);
    // rest keeps its colon, so both host forms meet the same port check below. No colon means the
    // default port stays.
    rest = colon == std::string_view::npos ? std::string_view{} : setting.substr(colon);
  }
  if (rest.empty()) return address;
  // One to five characters must follow the colon. Anything else after the host or ']', such as a
  // path, fails here.
  if (rest.front() != ':' || rest.size() < 2 || rest.size() > 6) return invalid();
  std::string_view digits = rest.substr(1);
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), address.port);
  // The whole text must be a number from 1 to 65535: ":0", ":08a" and ":70000" all fail.
  if (error != std::errc{} || end != digits.data() + digits.size() || address.port < 1 ||
      address.port > 65535) {
    return invalid();
  }
  return address;
}

std::string ftp_url(const FtpAddress& address, std::string_view path) {
  return fmt::format("ftp://{}:{}/{}", address.host, address.port, path);
}

}  // namespace korrin::creator
