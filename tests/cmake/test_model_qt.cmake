# Builds the probes of tests/cmake/model_probe with each model library's settings: the plain one must
# build, the one with a Qt include must fail because the header is not found.
# Run by ctest (model_libraries_refuse_qt) with -DBUILD_DIR=<build folder> -DLIBS=<model libraries>.
foreach(lib ${LIBS})
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target model_probe_plain_${lib}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the plain probe does not build with the settings of ${lib}:\n${out}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target model_probe_qt_${lib}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(rc EQUAL 0)
    message(FATAL_ERROR "a Qt include builds with the settings of ${lib}")
  endif()
  string(REGEX MATCH "[^\n]*QString[^\n]*No such file[^\n]*" why "${out}")
  if(NOT why)
    message(FATAL_ERROR "the Qt probe of ${lib} failed for another reason:\n${out}")
  endif()
  message(STATUS "${lib}: ${why}")
endforeach()
