# The layers hold at link time. layer_symbols: no library names what only a
# library above or beside it defines, none defines a name of the toolkit's
# own namespace, and each function the link wraps has its one gate.
# layer_link_probe: a program naming the main window's state fails to link as
# the item editor's and the collection windows' test programs link, and
# links as the main window's does.
# Included from tests/CMakeLists.txt once the window test programs are set.
if(TARGET netclient AND TARGET testserver AND TARGET framework AND TARGET editor AND TARGET collection
   AND TARGET settingsdlg AND TARGET mainwin)
  set(below_editor framework,netclient,engine)
  string(REPLACE ";" "," wrapped "${TOOLKIT_WRAPPED_FUNCTIONS}")
  add_test(NAME layer_symbols COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/layers/check_symbols.sh --wrapped=${wrapped}
    engine=$<TARGET_FILE:engine>
    netclient=$<TARGET_FILE:netclient>:engine
    testserver=$<TARGET_FILE:testserver>:engine
    framework=$<TARGET_FILE:framework>:netclient,engine
    guiharness=$<TARGET_FILE:guiharness>:framework,netclient,engine
    editor=$<TARGET_FILE:editor>:${below_editor}
    collection=$<TARGET_FILE:collection>:editor,${below_editor}
    settingsdlg=$<TARGET_FILE:settingsdlg>:editor,${below_editor}
    mainwin=$<TARGET_FILE:mainwin>:collection,settingsdlg,editor,${below_editor})

  # The probe is built only by its test.
  foreach(layer editor collection mainwin)
    add_executable(layer_probe_${layer} EXCLUDE_FROM_ALL ${CMAKE_CURRENT_SOURCE_DIR}/layers/layer_probe.cpp)
    target_include_directories(layer_probe_${layer} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(layer_probe_${layer} PRIVATE ${layer} ${window_test_libs})
  endforeach()
  add_test(NAME layer_link_probe
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -P ${CMAKE_CURRENT_SOURCE_DIR}/layers/link_probe.cmake)
endif()
