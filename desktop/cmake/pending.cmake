# Command bodies this build does not have yet; each line goes when its body lands.
target_sources(korrin_core PRIVATE
  src/api/pending/server.cc
)
