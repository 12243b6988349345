# Brings the shipped files of SRC into the program folder DST without touching what the programs
# wrote there (option sets, system files written at close):
#   cmake -DSRC=<data folder> -DDST=<program folder> -P CopyProgramData.cmake
# A shipped file is copied where DST has none, or where it changed since it was last copied and
# DST's copy is still that previous shipped one. The hashes of the copies made are kept in
# DST/.shipped.sha256 (one "hash  path" line per file); a file without an entry there is copied
# only when DST has none.
if(NOT DEFINED SRC OR NOT DEFINED DST)
  message(FATAL_ERROR "CopyProgramData: SRC and DST must be given")
endif()
set(manifest "${DST}/.shipped.sha256")

set(recorded "")
if(EXISTS "${manifest}")
  file(STRINGS "${manifest}" lines)
  foreach(line IN LISTS lines)
    if(line MATCHES "^([0-9a-f]+)  (.+)$")
      set(hash "${CMAKE_MATCH_1}")
      set(rel "${CMAKE_MATCH_2}")
      string(MD5 key "${rel}") # any file name makes a variable name
      set("shipped_${key}" "${hash}")
      list(APPEND recorded "${rel}")
    endif()
  endforeach()
endif()

file(MAKE_DIRECTORY "${DST}")
file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*")
list(SORT files)
set(copied 0)
foreach(rel IN LISTS files)
  set(from "${SRC}/${rel}")
  set(to "${DST}/${rel}")
  file(SHA256 "${from}" now)
  string(MD5 key "${rel}")
  set(copy FALSE)
  if(NOT EXISTS "${to}")
    set(copy TRUE)
  elseif(DEFINED "shipped_${key}" AND NOT "${shipped_${key}}" STREQUAL now)
    # The shipped file changed: replace the copy only while nobody has written it since.
    file(SHA256 "${to}" there)
    if(there STREQUAL "${shipped_${key}}")
      set(copy TRUE)
    endif()
  elseif(NOT DEFINED "shipped_${key}")
    # A folder filled before the hashes were kept: a copy equal to the shipped file is one.
    file(SHA256 "${to}" there)
    if(there STREQUAL now)
      set("shipped_${key}" "${now}")
      list(APPEND recorded "${rel}")
    endif()
  endif()
  if(copy)
    get_filename_component(dir "${to}" DIRECTORY)
    file(MAKE_DIRECTORY "${dir}")
    # Through a temporary file, so an interrupted build leaves no half-written file.
    file(COPY_FILE "${from}" "${to}.copying")
    file(RENAME "${to}.copying" "${to}")
    set("shipped_${key}" "${now}")
    list(APPEND recorded "${rel}")
    math(EXPR copied "${copied} + 1")
  endif()
endforeach()

list(REMOVE_DUPLICATES recorded)
list(SORT recorded)
set(text "")
foreach(rel IN LISTS recorded)
  string(MD5 key "${rel}")
  string(APPEND text "${shipped_${key}}  ${rel}\n")
endforeach()
file(WRITE "${manifest}.new" "${text}")
file(RENAME "${manifest}.new" "${manifest}")
message(STATUS "Program data: ${copied} file(s) copied into ${DST}")
