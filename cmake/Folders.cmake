# One static library per source folder, linked to every library defined before it.
set(VX_ALL_LIBS "" CACHE INTERNAL "")
set(VX_ANALYSIS_LIBS "")
set(VX_FILEPREP_LIBS "")

function(vx_folder dir name)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
  set(libs ${VX_ALL_LIBS})
  # The analysis program and the file-preparation program never link each other's folders.
  if(dir MATCHES "^fileprep/")
    list(FILTER libs EXCLUDE REGEX "^tavrin_")
  endif()
  add_library(${name} STATIC ${srcs})
  if(NOT srcs)
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  # The moc step only reruns for headers it saw before; a configure (new files) makes it look again.
  file(REMOVE ${CMAKE_BINARY_DIR}/${name}_autogen/timestamp)
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${libs}
    Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport Qt6::Charts Qt6::DataVisualization
    PkgConfig::FFTW3)
  set(VX_ALL_LIBS ${VX_ALL_LIBS} ${name} CACHE INTERNAL "")
  set(VX_FOLDER_OF_${name} ${dir} CACHE INTERNAL "")
endfunction()
