# The loopback test server as a library, for the test programs and the
# benchmarks of the network commands; included from tests/ and bench/.
# Everything in tests/server/ but the standalone program's entry.
file(GLOB server_srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/server/*.cpp)
list(FILTER server_srcs EXCLUDE REGEX ".*/server_main\\.cpp$")
if(server_srcs AND NOT TARGET testserver)
  add_library(testserver STATIC ${server_srcs})
  target_include_directories(testserver PUBLIC ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR})
  target_link_libraries(testserver PUBLIC engine PkgConfig::ZLIB pthread)
endif()
