// Peak memory of one trimlet run over a list that names one 100 KiB script many times, as the
// Trimlet view's lists can, or one large script once:
//   fallback   no uglifyjs on PATH, so the minified bundle is the plain concatenation
//   minified   a stand-in uglifyjs that leaves its input as it is
//   one-large  one 256 MiB script named once, without uglifyjs
// Prints the scenario, the bundle's size and trimlet's peak resident memory, both in MiB.
// run.sh prints them beside those of another build.
//
//   trimlet_memory_bench <trimlet> <scenario> [times]   times defaults to 10,000
#include <fcntl.h>
#include <fmt/format.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr double kMiB = 1 << 20;

void write_file(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Runs the program in `folder` with standard output and error sent nowhere; answers its peak
// resident memory in KiB, or -1.
long peak_kib(const std::vector<std::string>& command, const fs::path& folder) {
  std::vector<char*> argv;
  for (const auto& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = 0;
  const int failed = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return -1;
  int status = 0;
  struct rusage usage {};
  if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return -1;
  }
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: trimlet_memory_bench <trimlet> <fallback|minified|one-large> [times]\n");
    return 2;
  }
  const std::string trimlet = fs::absolute(argv[1]).string();
  const std::string scenario = argv[2];
  const bool one_large = scenario == "one-large";
  const int times = one_large ? 1 : argc > 3 ? std::atoi(argv[3]) : 10000;

  const fs::path root = fs::temp_directory_path() / fmt::format("trimlet-bench-{}", ::getpid());
  write_file(root / "or/a.js", std::string(one_large ? 256 << 20 : 100 << 10, 'x'));
  fs::create_directories(root / "sablon/app");
  fs::create_directories(root / "tmp");
  fs::create_directories(root / "bin");
  if (scenario == "minified") {
    write_file(root / "bin/uglifyjs", "#!/bin/sh\nexit 0\n");
    fs::permissions(root / "bin/uglifyjs", fs::perms::owner_all);
  }
  // Relative entries keep the list within the length one argument may have.
  std::string list;
  for (int i = 0; i < times; ++i) list += "a.js ";
  ::setenv("ORPATH", (root / "or").c_str(), 1);
  ::setenv("TMPDIR", (root / "tmp").c_str(), 1);
  ::setenv("PATH", (root / "bin").c_str(), 1);

  const long kib = peak_kib({trimlet, "-i", "--list", list, "a.js"}, root / "or");
  const auto bundle =
      fs::exists(root / "sablon/app/ux.js") ? fs::file_size(root / "sablon/app/ux.js") : 0;
  fs::remove_all(root);
  if (kib < 0) {
    std::fprintf(stderr, "trimlet failed\n");
    return 1;
  }
  std::printf("%s %.1f %.1f\n", scenario.c_str(), bundle / kMiB, kib / 1024.0);
  return 0;
}
