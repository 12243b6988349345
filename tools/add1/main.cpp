// add1: the Lomb periodogram program the analysis program starts; see Lomb.h for its contract.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "tools/add1/Lomb.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        const add1::RunResult r = add1::Run(args);
        if (r.exitCode != add1::ExitOk) std::fprintf(stderr, "add1: %s\n", r.message.c_str());
        return r.exitCode;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "add1: %s\n", e.what());
        return 1;
    }
}
