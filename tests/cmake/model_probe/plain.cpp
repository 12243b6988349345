// Compiled with a model library's settings: standard C++ and FFTW build there.
#include <string>

#include <fftw3.h>

int modelProbe() { return static_cast<int>(std::string("probe").size()) + static_cast<int>(sizeof(fftw_complex)); }
