# The GUI test harness as a library, for the test programs and the GUI
# benchmarks; included from tests/ and bench/. Everything in tests/gui/ but
# the tests of the harness itself.
if(FOX_FOUND AND NOT TARGET guiharness)
  find_package(X11 REQUIRED)
  if(NOT X11_XTest_FOUND)
    message(FATAL_ERROR "The GUI tests need the XTest extension's headers (Debian: libxtst-dev)")
  endif()
  file(GLOB guiharness_srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/gui/*.cpp)
  list(FILTER guiharness_srcs EXCLUDE REGEX ".*_test\\.cpp$")
  add_library(guiharness STATIC ${guiharness_srcs})
  target_include_directories(guiharness PUBLIC ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR})
  target_compile_definitions(guiharness PRIVATE TESSAVORAN_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  target_link_libraries(guiharness PUBLIC framework toolkit ${X11_LIBRARIES} ${X11_XTest_LIB})
endif()
