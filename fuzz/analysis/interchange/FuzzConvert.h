#pragma once
// Shared by the converter harnesses: the dialog settings are drawn from the first input bytes, the
// rest is the source file; every result must be a refusal or an RRI text the reader can take apart.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "analysis/core/RriFile.h"
#include "analysis/interchange/Parsers.h"

namespace fuzzconv {

// Takes n bytes off the front of the input (zeros when it is shorter).
struct TInput {
    std::string_view rest;
    uint8_t take() {
        if (rest.empty()) return 0;
        const auto b = static_cast<uint8_t>(rest.front());
        rest.remove_prefix(1);
        return b;
    }
};

inline TInput input(const uint8_t* data, size_t size) {
    return TInput{std::string_view(reinterpret_cast<const char*>(data), size)};
}

inline double gainOf(uint8_t b) {
    static const double gains[] = {1, 0.01, 0.5, 1000, 100000, 3.7, 60, 0.1};
    return gains[b % 8];
}

inline void check(const tavrin::TConversion& c) {
    if (c.Status == tavrin::TConversion::Converted) {
        (void)tavrin::ParseRriText(c.Rri);
        if (!c.HasEma && !c.Ema.empty()) std::abort();
        // A conversion ends before a line that is no text: none of its bytes reach the files written.
        for (const std::string* out : {&c.Rri, &c.Ema, &c.Rec, &c.OutputName})
            for (const char b : *out)
                if (!tavrin::IsTextByte(static_cast<unsigned char>(b), true)) std::abort();
    } else if (c.Status == tavrin::TConversion::Failed && c.Message.empty()) {
        std::abort();
    }
}

} // namespace fuzzconv
