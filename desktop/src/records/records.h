#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The records that cross between the pages and the back end: the seven argument records a tool
// command reads under `args`, the query results, and the payload of every tool event.
namespace korrin {

struct ThemeArgs {
  std::string path;
  std::string name;
  std::string project;
  std::vector<std::string> extends;
  bool create = false;
};

struct ExportArgs {
  std::string host;
  std::string user;
  std::string password;
  std::string destination;
  std::string branch;
  bool export_ = false;  // JSON key "export"
  bool create = false;
  bool dist = false;
  bool pack = false;
  std::string repo;
  std::string path;
  bool ftp = false;
};

struct PackerArgs {
  std::string theme;
  std::string packages;
  std::string host;
  std::string user;
  std::string password;
  std::string rimwell;
  std::string ifs;
  bool zip = false;
  bool clean = false;
  bool export_ = false;  // JSON key "export"
  bool build = false;
  bool update = false;
};

struct ServerArgs {
  std::string path;
  std::string server;
  std::string config;
  std::int32_t port = 0;
  bool https = false;
  bool cache = false;
};

struct TrimletArgs {
  std::string system;
  std::string list;
  std::string boot;
};

struct SablBuilderArgs {
  std::string host;
  std::string user;
  std::string password;
  std::string ifs;
  std::string build;
  std::string deploy;
  std::string bin;
  bool build_sablon = false;
  bool build_oriel = false;
  bool release = false;
  std::string target;
};

struct PackageBuilderArgs {
  std::string host;
  std::string user;
  std::string password;
  std::string ifs;
  std::string build;
  std::string deploy;
  std::string bin;
  bool build_sablon = false;
  bool build_oriel = false;
};

struct Package {
  std::string name;
};

struct ServerPackage {
  std::string name;
  std::int32_t port = 0;
  bool https = false;
};

struct TrimletLists {
  std::string i_list;
  std::string p_list;
  std::string p_boot;
};

// The payload of every `<tool>-status`, `<tool>-error` and `<tool>-done` event.
struct StatusPayload {
  bool update = false;
  bool error = false;
  std::string message;
  // With `update`: how many complete lines above the current one the message replaces too.
  int up = 0;
  // With `update`: the current line is cut; this many of its characters are not shown.
  std::uint64_t hidden = 0;
};

}  // namespace korrin
