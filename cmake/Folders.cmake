# One static library per source folder, linked to every library defined before it. The folder's pure
# files (cmake/ModelFiles.cmake) form a model library beside it that sees neither Qt's headers nor
# its libraries, only the model libraries before it and FFTW: a Qt include there fails the build.
set(VX_ALL_LIBS "" CACHE INTERNAL "")

# file(GLOB) whose folders are inputs of the configure step: adding, removing or renaming a file
# changes its folder's time, and the build then configures again. A no-op build so only compares
# times instead of globbing every folder again (CONFIGURE_DEPENDS). A folder that does not exist yet
# is watched through the nearest one above it.
function(vx_glob out)
  file(GLOB files ${ARGN})
  foreach(pattern ${ARGN})
    get_filename_component(dir "${pattern}" DIRECTORY)
    while(NOT IS_DIRECTORY "${dir}")
      get_filename_component(dir "${dir}" DIRECTORY)
    endwhile()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${dir}")
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()
set(VX_MODEL_LIBS "" CACHE INTERNAL "")

# The model files of one folder, by name inside the folder.
macro(vx_model_files dir)
  string(MAKE_C_IDENTIFIER "${dir}" _vx_key)
  set(VX_MODEL_FILES_${_vx_key} ${ARGN})
endmacro()
include(${CMAKE_CURRENT_LIST_DIR}/ModelFiles.cmake)

# The analysis program and the file-preparation program never link each other's folders.
function(vx_earlier_libs dir all out)
  set(libs ${${all}})
  if(dir MATCHES "^fileprep/")
    list(FILTER libs EXCLUDE REGEX "^tavrin_")
  endif()
  set(${out} ${libs} PARENT_SCOPE)
endfunction()

function(vx_folder dir name)
  vx_glob(srcs ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
  string(MAKE_C_IDENTIFIER "${dir}" key)
  set(model_srcs "")
  foreach(f ${VX_MODEL_FILES_${key}})
    set(p ${CMAKE_SOURCE_DIR}/${dir}/${f})
    if(NOT EXISTS ${p})
      message(FATAL_ERROR "cmake/ModelFiles.cmake lists ${dir}/${f}, which does not exist")
    endif()
    list(APPEND model_srcs ${p})
  endforeach()
  list(REMOVE_ITEM srcs ${model_srcs})

  vx_earlier_libs(${dir} VX_ALL_LIBS libs)
  if(model_srcs)
    set(model ${name}_model)
    vx_earlier_libs(${dir} VX_MODEL_LIBS model_libs)
    add_library(${model} STATIC ${model_srcs})
    set_target_properties(${model} PROPERTIES AUTOMOC OFF)
    target_include_directories(${model} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${model} PUBLIC ${model_libs} PkgConfig::FFTW3)
    set(VX_MODEL_LIBS ${VX_MODEL_LIBS} ${model} CACHE INTERNAL "")
    set(VX_FOLDER_OF_${model} ${dir} CACHE INTERNAL "")
    list(APPEND libs ${model})
  endif()

  add_library(${name} STATIC ${srcs})
  if(NOT srcs)
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  # The moc step only reruns for headers it saw before; a configure (new files) makes it look again.
  file(REMOVE ${CMAKE_BINARY_DIR}/${name}_autogen/timestamp)
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${libs}
    Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport Qt6::Charts PkgConfig::FFTW3)
  set(VX_ALL_LIBS ${VX_ALL_LIBS} ${name} CACHE INTERNAL "")
  set(VX_FOLDER_OF_${name} ${dir} CACHE INTERNAL "")
endfunction()
