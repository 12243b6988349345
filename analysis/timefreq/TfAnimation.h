#pragma once
// The steps of the time-frequency window's animations: the contour level count that cycles between
// 1 and 51, and the 3-D rotation that rocks between 270 and 345 degrees. The timers only call
// these and apply the result; the values may leave the up-down ranges of the panels.
namespace tavrin {

// One tick of the contour animation: count + step becomes the new count; once it is below 2 or
// above 50 the step turns. Returns the new count.
int StepContourLevels(int count, int& step);

// One tick of a rotation animation: rotation + step; at 345 or above the step becomes -1, at 270
// or below +1 (so a start at 270 with step -1 turns back instead of running away). Returns the
// new rotation.
int StepRotation(int rotation, int& step);

// The contour timer's interval after its first tick (ms).
constexpr int kContourTickInterval = 200;
// The timers' first interval (ms): one redraw per tick of a millisecond timer would choke the
// GUI thread.
constexpr int kAnimationTickInterval = 20;

} // namespace tavrin
