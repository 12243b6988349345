#pragma once
// Choices of the long-term "Set Time Segment" dialog: the FFT points a segment length allows and
// the overlap step that a position of the overlap control gives.
namespace tavrin {

struct FftPointChoice {
    int exponent = 0; // n: the points are 2 * 2^n
    int points = 0;
};
// For segments of L >= 32 s: n is the largest exponent with 2^n <= L, so the points never exceed the
// 2 L samples of a segment at the 0.5 s step; at most 2048 points (n = 10).
FftPointChoice FftPointsForLength(int segmentLength);
// 2 * 2^n.
int FftPointsOfExponent(int exponent);

struct OverlapChoice {
    int step = 100;         // working step s, % of the length between segment starts
    int position = 0;       // the overlap control's position afterwards: 100 - s
    int segmentStep = 100;  // s while overlapping is on, else 100
    bool applies = false;   // 1 <= s <= 99, a step of at least 1 s and L >= 32: counts and texts follow
    int overlapSeconds = 0; // Round(L - segmentStep * L / 100)
};
// The step 100 - position, raised until one step is at least one second long.
OverlapChoice OverlapForPosition(int position, bool overlapOn, int segmentLength);

} // namespace tavrin
