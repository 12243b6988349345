# The sibling check on a small tree: an include across siblings fails and is named; includes of
# core, frame and the own folder pass.
#   cmake -DVX_SOURCE_DIR=<source> -DWORK=<scratch folder> -P test_analysis_siblings.cmake
set(check "${VX_SOURCE_DIR}/cmake/AnalysisSiblings.cmake")
file(REMOVE_RECURSE "${WORK}")
file(WRITE "${WORK}/analysis/spectral/Good.h"
     "#include \"analysis/core/Variable.h\"\n#include \"analysis/frame/FrameText.h\"\n#include \"analysis/spectral/Good.h\"\n")
file(WRITE "${WORK}/analysis/timefreq/Good.cpp" "#include <vector>\n#include \"analysis/frame/AnalysisFrame.h\"\n")

function(run_check want_fail what)
  execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${WORK} -P "${check}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(want_fail AND rc EQUAL 0)
    message(SEND_ERROR "${what}: the check passed")
  elseif(NOT want_fail AND NOT rc EQUAL 0)
    message(SEND_ERROR "${what}: the check failed:\n${out}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

run_check(FALSE "core, frame and own includes")
file(WRITE "${WORK}/analysis/interchange/Bad.cpp" "#include \"analysis/frame/FrameText.h\"\n  #include \"analysis/timedomain/StatText.h\"\n")
run_check(TRUE "interchange including timedomain")
if(NOT out MATCHES "analysis/interchange/Bad.cpp: +#include \"analysis/timedomain/StatText.h\"")
  message(SEND_ERROR "the offending line is not named:\n${out}")
endif()
if(out MATCHES "FrameText")
  message(SEND_ERROR "an include of the frame is named:\n${out}")
endif()
