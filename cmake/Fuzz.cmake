# The fuzz build (-DVX_FUZZ=ON, in a build folder of its own): every library is compiled with
# clang++ under AddressSanitizer and UndefinedBehaviorSanitizer plus libFuzzer's coverage hooks, and
# fuzz/ adds one libFuzzer program per harness. The ordinary build never sees any of this.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "VX_FUZZ needs clang++ (configure with -DCMAKE_CXX_COMPILER=clang++)")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                    -fno-sanitize=vptr -fno-omit-frame-pointer -g -Wno-unknown-warning-option)
add_link_options(-fsanitize=address,undefined)
