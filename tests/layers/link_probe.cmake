# Builds layer_probe.cpp linked as each layer's test program links: as the
# main window's it links; as the item editor's and the collection windows'
# it fails, for the main window's state it names and for nothing else.
# Usage: cmake -DBUILD_DIR=<build folder> -P link_probe.cmake
function(build_probe layer result output)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target layer_probe_${layer}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(${result} ${status} PARENT_SCOPE)
  set(${output} "${out}" PARENT_SCOPE)
endfunction()

build_probe(mainwin status out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The probe does not link even as the main window's tests link:\n${out}")
endif()
foreach(layer editor collection)
  build_probe(${layer} status out)
  if(status EQUAL 0)
    message(FATAL_ERROR "Linked as the ${layer} tests link, the probe names the main window's state and still links")
  endif()
  if(NOT out MATCHES "undefined (reference to|symbol:) .?mainWindowState::")
    message(FATAL_ERROR "Linked as the ${layer} tests link, the probe fails for another reason than the main window's state:\n${out}")
  endif()
  message(STATUS "Linked as the ${layer} tests link, the probe fails: the main window's state is not there")
endforeach()
