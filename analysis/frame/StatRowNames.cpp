/*
 * Supplies the default row captions and rewrites the two that carry the NN threshold. The array
 * index is the row number, so the empty first entry keeps the captions at 1..28, and the order of
 * the list must not change.
 */
#include "analysis/frame/StatRowNames.h"

namespace tavrin {

TStatRowNames DefaultStatRowNames() {
    return {"",
            "Maximum:",
            "Minimum:",
            "Max./Min.:",
            "Range:",
            "Mean of NN:",
            "Mean of dNN (MSD):",
            "Median:",
            "95 % Conf. Interval:",
            "99 % Conf. Interval:",
            "lnHRV:",
            "Coef. of Variance:",
            "Variance:",
            "Std. Dev. (SDNN):",
            "Std. Err. (SE):",
            "SDSD:",
            "RMSSD:",
            "NN50:",
            "pNN50:",
            "Segment Length:",
            "No. of Segments:",
            "SDANN:",
            "SDNN Index:",
            "SDASD:",
            "File Name:",
            "Duration:",
            "Time range:",
            "Created (Date,Time):",
            "No. of Samples:"};
}

void SetNNRowNames(TStatRowNames& names, int threshold) {
    // A threshold of 20 gives "NN20 Count:" and "pNN20:"; the other rows stay as they are.
    const std::string t = std::to_string(threshold);
    names[17] = "NN" + t + " Count:";
    names[18] = "pNN" + t + ":";
}

} // namespace tavrin
