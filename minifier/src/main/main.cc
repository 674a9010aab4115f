#include <iostream>

#include "main/arguments.h"
#include "main/run.h"

int main(int argc, char** argv) {
  auto parsed = cli::parse_arguments(argc, argv, std::cout, std::cerr);
  if (!parsed.arguments) return parsed.exit_status;
  return cli::run_trimlet(*parsed.arguments, std::cout, std::cerr);
}
