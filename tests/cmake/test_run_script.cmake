# `./run` hands the files it is given to the program it opens, from the caller's folder, and opens the
# example when given none. Runs a copy of the script in a scratch tree whose set-up steps and
# programs only write down how they were started.
#   cmake -DVX_SOURCE_DIR=<source> -DWORK=<scratch folder> -P test_run_script.cmake
file(REMOVE_RECURSE "${WORK}")
set(tree "${WORK}/Čas ä ö/vx")
set(caller "${WORK}/caller")
file(MAKE_DIRECTORY "${tree}/tools" "${tree}/build/program" "${WORK}/bin" "${caller}")
file(COPY "${VX_SOURCE_DIR}/run" DESTINATION "${tree}")

set(stub "#!/bin/sh\nexit 0\n")
# Each argument on a line of its own, after the folder the program started in.
set(program "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$(dirname \"$0\")/$(basename \"$0\").args\"\n")
foreach(f "${tree}/tools/install-deps:${stub}" "${tree}/tools/configure-build:${stub}" "${WORK}/bin/cmake:${stub}"
          "${tree}/build/program/Tavrin:${program}" "${tree}/build/program/Pramo:${program}")
  string(FIND "${f}" ":" colon)
  string(SUBSTRING "${f}" 0 ${colon} path)
  math(EXPR colon "${colon} + 1")
  string(SUBSTRING "${f}" ${colon} -1 text)
  file(WRITE "${path}" "${text}")
  file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endforeach()

function(expect_run program want)
  file(REMOVE "${tree}/build/program/${program}.args")
  execute_process(COMMAND env "PATH=${WORK}/bin:$ENV{PATH}" "${tree}/run" ${ARGN}
                  WORKING_DIRECTORY "${caller}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0 OR NOT EXISTS "${tree}/build/program/${program}.args")
    message(SEND_ERROR "run ${ARGN}: ${program} was not started (exit ${rc}):\n${out}")
    return()
  endif()
  file(READ "${tree}/build/program/${program}.args" got)
  if(NOT got STREQUAL want)
    message(SEND_ERROR "run ${ARGN}: ${program} was started as\n${got}\nexpected\n${want}")
  endif()
endfunction()

set(rec "/home/user/Čas ä ö/Záznam ü 1.RRI")
expect_run(Tavrin "${caller}\n${rec}\n" "${rec}")
expect_run(Tavrin "${caller}\nrel/rec 2.RRI\n" "rel/rec 2.RRI")
expect_run(Tavrin "${caller}\n${tree}/build/program/RRIsamples/RRI-L_Velantrix_example.RRI\n")
expect_run(Pramo "${caller}\n${rec}\n" pramo "${rec}")
expect_run(Pramo "${caller}\n${tree}/build/program/ECGsamples/ECG-EDF_L_example.edf\n" pramo)
