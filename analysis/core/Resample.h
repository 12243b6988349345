#pragma once
// Turns the unevenly spaced beats into RR values every step seconds by natural cubic splines fitted
// over overlapping windows of beats.
#include <cstdint>

namespace tavrin {

struct TResampleResult {
    int32_t Count = 0;      // samples written
    bool Truncated = false; // the record has more samples than out can hold
};

// Beats 0..beatCount of rr (ms) and time (s); writes at most capacity samples into out. Sample i
// is meant to lie at (i + 1) * step.
TResampleResult ResampleBeats(const float* rr, const float* time, int32_t beatCount, double step, float* out,
                              int32_t capacity);

// Room a window reserves for its beats (knots) before it grows.
constexpr int32_t kWindowKnots = 1601;
// The length of a window of beats, s: 30 s at the 0.5-s step, 6 s at 0.1 s.
double ResampleWindowLength(double step);

// The program-wide form: reads Beats(), writes Resampled().
TResampleResult ResampleBeatSeries(double step);

} // namespace tavrin
