#pragma once
// The recording format codes: the number each format is known by in the configuration file
// ("default format") and in every choice that depends on the format.
#include <cstdint>

namespace pramo {

enum TRecordingFormat : std::uint8_t {
    rfAdcMultichannel = 1,
    rfBinary = 2,
    rfVitaport = 3,
    rfEdf = 4,
    rfText = 5,
    rfEmbla = 6,
    rfRaw = 7,
    rfAcq = 8,
    rfCsv = 9,
    rfEdf90 = 10,
    rfWdq = 11,
    rfMit = 12,
    rfCva = 13,
    rfSon = 14,
    rfPoly5 = 15,
    rfDquest = 16,
    rfDyna = 17,
    rfMedNatic = 18,
    rfDsi = 19,
    rfDsiAscii = 20,
    rfWav = 21,
    rfMortara = 22,
    rfCustoMed = 23,
};

} // namespace pramo
