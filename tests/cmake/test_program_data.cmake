# Rebuilds bring new shipped files into the program folder and never overwrite what the programs
# wrote there. Runs the build's own program_data step through `cmake --build` of a program target.
#   cmake -DVX_SOURCE_DIR=<source> -DWORK=<scratch folder> -DGENERATOR=<generator> -P test_program_data.cmake
set(data "${WORK}/data")
set(program "${WORK}/program")
set(build "${WORK}/build")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${data}/RRIsamples")

function(expect_file path bytes what)
  if(NOT EXISTS "${path}")
    message(SEND_ERROR "${what}: ${path} is missing")
    return()
  endif()
  file(READ "${path}" got HEX)
  string(HEX "${bytes}" want_hex)
  if(NOT got STREQUAL want_hex)
    file(READ "${path}" text)
    message(SEND_ERROR "${what}: ${path} holds\n${text}\nexpected\n${bytes}")
  endif()
endfunction()

function(rebuild)
  execute_process(COMMAND "${CMAKE_COMMAND}" --build "${build}" --target program
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "build failed:\n${out}")
  endif()
endfunction()

# Shipped files, lines ended by CR LF as the programs write them.
file(WRITE "${data}/custom.cfg" "1\r\n2\r\n3\r\n")
file(WRITE "${data}/standard.cfg" "10\r\n20\r\n")
file(WRITE "${data}/ZIVUdezar.cfg" "[settings]\r\nsavesett.=0\r\n")
file(WRITE "${data}/RRIsamples/ex.RRI" "0.00\t812.00\r\n")

execute_process(COMMAND "${CMAKE_COMMAND}" -S "${VX_SOURCE_DIR}/tests/cmake/program_data_project" -B "${build}"
                        -G "${GENERATOR}" -DVX_SOURCE_DIR=${VX_SOURCE_DIR} -DDATA=${data} -DPROGRAM=${program}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configure failed:\n${out}")
endif()

# A fresh program folder gets every shipped file.
rebuild()
expect_file("${program}/custom.cfg" "1\r\n2\r\n3\r\n" "first build")
expect_file("${program}/standard.cfg" "10\r\n20\r\n" "first build")
expect_file("${program}/ZIVUdezar.cfg" "[settings]\r\nsavesett.=0\r\n" "first build")
expect_file("${program}/RRIsamples/ex.RRI" "0.00\t812.00\r\n" "first build")

# The programs write their settings at close; a rebuild leaves them byte for byte.
file(WRITE "${program}/custom.cfg" "7\r\n8\r\n9\r\n")
file(WRITE "${program}/ZIVUdezar.cfg" "[settings]\r\nsavesett.=1\r\n[System]\r\nscreen=2\r\n")
rebuild()
expect_file("${program}/custom.cfg" "7\r\n8\r\n9\r\n" "rebuild after the programs wrote")
expect_file("${program}/ZIVUdezar.cfg" "[settings]\r\nsavesett.=1\r\n[System]\r\nscreen=2\r\n"
            "rebuild after the programs wrote")

# A shipped file that changed replaces a copy nobody wrote, never one the programs wrote.
file(WRITE "${data}/standard.cfg" "11\r\n21\r\n")
file(WRITE "${data}/custom.cfg" "4\r\n5\r\n6\r\n")
rebuild()
expect_file("${program}/standard.cfg" "11\r\n21\r\n" "shipped file changed, copy untouched")
expect_file("${program}/custom.cfg" "7\r\n8\r\n9\r\n" "shipped file changed, copy written")
# ... and the next change too, as long as nobody writes the copy.
file(WRITE "${data}/standard.cfg" "12\r\n22\r\n")
rebuild()
expect_file("${program}/standard.cfg" "12\r\n22\r\n" "shipped file changed again")

# A file missing from the program folder comes back; a new shipped file arrives.
file(REMOVE "${program}/RRIsamples/ex.RRI")
file(WRITE "${data}/RRIsamples/new.RRI" "0.00\t790.00\r\n")
rebuild()
expect_file("${program}/RRIsamples/ex.RRI" "0.00\t812.00\r\n" "deleted copy")
expect_file("${program}/RRIsamples/new.RRI" "0.00\t790.00\r\n" "new shipped file")

# A folder filled before the copies were recorded: what differs from the shipped file is kept;
# a copy equal to it is taken as the shipped copy and follows the next change.
file(REMOVE "${program}/.shipped.sha256")
file(WRITE "${program}/standard.cfg" "12\r\n22\r\n")
file(WRITE "${program}/custom.cfg" "70\r\n")
rebuild()
expect_file("${program}/custom.cfg" "70\r\n" "unrecorded folder, written copy")
file(WRITE "${data}/standard.cfg" "13\r\n23\r\n")
rebuild()
expect_file("${program}/standard.cfg" "13\r\n23\r\n" "unrecorded folder, shipped copy")

# No temporary file is left behind.
file(GLOB_RECURSE leftovers "${program}/*.copying" "${program}/*.new")
if(leftovers)
  message(SEND_ERROR "temporary files left: ${leftovers}")
endif()
file(REMOVE_RECURSE "${WORK}")
