/*
 * Starting a server throws NotBuilt naming run_server, without using the window or its arguments.
 */
#include "api/bodies.h"

namespace korrin::api {

void run_server(shell::Window&, const ServerArgs&) { throw NotBuilt{"run_server"}; }

}  // namespace korrin::api
