# The sanitizer build (-DVX_SANITIZE=ON, in a build folder of its own, g++): every library and test
# is compiled under AddressSanitizer and UndefinedBehaviorSanitizer, and fuzz/ adds one replay
# program per harness that runs the harness once over the files it is given (no fuzzing). -O1 keeps
# the build short; the benches are left out.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  message(FATAL_ERROR "VX_SANITIZE is set up for g++ (configure with -DCMAKE_CXX_COMPILER=g++)")
endif()
add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -O1 -g1)
add_link_options(-fsanitize=address,undefined)
