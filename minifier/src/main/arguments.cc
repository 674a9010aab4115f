#include "main/arguments.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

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

bool takes_a_value(char short_name) {
  return short_name == 'b' || short_name == 'l';
}

// The parser would read "--oriel=no" as the switch turned off; a switch takes no value. Walks the
// arguments as the parser reads them (the next argument is the value of a bare -b, -l, --boot or
// --list; "--" ends the options) and names the first switch given a value.
std::optional<std::string> switch_given_a_value(const std::vector<std::string>& args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--") return std::nullopt;
    if (arg.starts_with("--")) {
      const auto equals = arg.find('=');
      const std::string_view name = arg.substr(2, equals - 2);
      if (equals == std::string_view::npos) {
        if (name == "boot" || name == "list") ++i;
      } else if (name == "oriel" || name == "sablon") {
        return "--" + std::string(name) + " takes no value: " + std::string(arg);
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      // Short switches may be bundled ("-ib"); a short option's value may follow in the same word.
      for (std::size_t at = 1; at < arg.size(); ++at) {
        if (takes_a_value(arg[at])) {
          if (at + 1 == arg.size()) ++i;
          break;
        }
      }
    }
  }
  return std::nullopt;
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
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (auto wrong = switch_given_a_value(args)) throw CLI::ArgumentMismatch(*wrong);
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
