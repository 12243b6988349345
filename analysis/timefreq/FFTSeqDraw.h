#pragma once
// Hands what the time-frequency window gives its spectrum views (the holders of FFTSeqViews.h) to
// the chart layer's waterfall, surface and contour views, which draw them. FFTSeqDraw.cpp also
// holds the window's presentation members (FFTSeq.h): the pipeline run, series, axes and switch.
#include "analysis/timefreq/FFTSeqViews.h"
#include "platform/chart/SpectrumViews.h"

namespace tavrin {

// The grid the views show: the smoothed spectra when smoothing is on, rows at the segments' times.
platform::chart::SpectrumGrid ViewGrid(const TSpectrumRows& rows);

void ApplyWaterfall(platform::chart::WaterfallView& view, const TWaterfallView& h, bool hms);
void ApplySurface(platform::chart::SurfaceView& view, const TSurfaceView& h, bool hms);
// `timeMin`..`timeMax`: the window's time range, kept when "Fit to Graph" is off.
void ApplyContour(platform::chart::ContourView& view, const TContourView& h, bool hms, double timeMin,
                  double timeMax);
void ApplyFSDmax(platform::chart::ContourView& view, const TFSDmaxView& h, bool hms);

} // namespace tavrin
