#include "main/arguments.h"

#include <CLI/CLI.hpp>
#include <memory>

namespace cli {
namespace {

constexpr const char* kAbout = "Utility minify sablon / oriel files";
constexpr const char* kVersion = "trimlet 0.1.0";
constexpr int kUsageError = 2;

std::string usage_failure(const CLI::App* app, const CLI::Error& error) {
  std::string usage;
  if (auto formatter = std::dynamic_pointer_cast<CLI::Formatter>(app->get_formatter())) {
    usage = formatter->make_usage(app, app->get_name());
  }
  return "error: " + std::string(error.what()) + "\n\n" + usage +
         "\nFor more information, try '--help'.\n";
}

}  // namespace

parse_outcome parse_arguments(int argc, const char* const* argv, std::ostream& out,
                              std::ostream& err) {
  Arguments arguments;
  CLI::App app{kAbout, "trimlet"};
  app.set_version_flag("-V,--version", kVersion);
  app.add_option("-b,--boot", arguments.boot, "List of boot files to minify")->type_name("BOOT");
  app.add_option("-l,--list", arguments.list, "List of files to minify")->type_name("LIST");
  app.add_option("EXTRA", arguments.extra, "List of files to minify")->type_name("");
  app.add_flag("-i,--sablon", arguments.sablon, "minify sablon files");
  app.add_flag("-p,--oriel", arguments.oriel, "minify oriel files");
  app.failure_message(usage_failure);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    return {std::nullopt, app.exit(help, out, err)};
  } catch (const CLI::CallForAllHelp& help) {
    return {std::nullopt, app.exit(help, out, err)};
  } catch (const CLI::CallForVersion& version) {
    return {std::nullopt, app.exit(version, out, err)};
  } catch (const CLI::ParseError& error) {
    app.exit(error, out, err);
    return {std::nullopt, kUsageError};
  }
  return {arguments, 0};
}

}  // namespace cli
