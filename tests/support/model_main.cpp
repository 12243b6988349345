// Test main of the model test programs: no QApplication, no Qt at all.
#include <clocale>

#include <gtest/gtest.h>

#include "support/TestFiles.h"

int main(int argc, char** argv) {
    testing_support::useOwnHome(argv[0]);
    // The locale the programs run in: the environment's (as Qt sets it), numbers with a '.'.
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
