// Test main: a QApplication exists for every test so that forms can be created.
#include <clocale>

#include <QApplication>
#include <gtest/gtest.h>

#include "support/RealDialogs.h"
#include "support/TestFiles.h"

int main(int argc, char** argv) {
    testing_support::useOwnHome(argv[0]);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C"); // as the programs do

    ::testing::InitGoogleTest(&argc, argv);
    testing_support::watchUnansweredDialogs();
    return RUN_ALL_TESTS();
}
