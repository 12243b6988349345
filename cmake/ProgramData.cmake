# The build step that fills a program folder with the shipped files (see CopyProgramData.cmake).
set(VX_COPY_PROGRAM_DATA ${CMAKE_CURRENT_LIST_DIR}/CopyProgramData.cmake)

function(vx_program_data_target name src dst)
  add_custom_target(${name} ALL
    COMMAND ${CMAKE_COMMAND} -DSRC=${src} -DDST=${dst} -P ${VX_COPY_PROGRAM_DATA}
    COMMENT "Copying program data")
endfunction()
