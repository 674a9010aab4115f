/*
 * Getting and saving trimlet lists each throw NotBuilt carrying the function's name, so these
 * definitions read and write no list.
 */
#include "api/bodies.h"

namespace korrin::api {

common::Result<TrimletLists> get_trimlet_lists(shell::App&) { throw NotBuilt{"get_trimlet_lists"}; }
common::Status save_trimlet_lists(shell::App&, const std::string&, const std::string&,
                                  const std::string&, const std::string&) {
  throw NotBuilt{"save_trimlet_lists"};
}

}  // namespace korrin::api
