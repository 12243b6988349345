#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/core/Resample.h"
#include "analysis/core/Variable.h"
#include "analysis/core/curvefit.h"
#include "support/LongIntervalReference.h"
#include "support/TestFiles.h"

using namespace tavrin;

namespace {

// A beat series as the reader builds it: beat 0 at time 0, times accumulated in 32-bit floats.
// Room for one more beat holds `after`, a value left behind by an earlier, longer record.
struct Series {
    std::vector<float> rr, time;
    explicit Series(std::vector<double> values, float after = 0) {
        for (double v : values)
            rr.push_back(static_cast<float>(v));
        time.push_back(0);
        for (size_t i = 1; i < rr.size(); ++i)
            time.push_back(
                static_cast<float>(static_cast<double>(time.back()) + static_cast<double>(rr[i]) / 1000.0));
        rr.push_back(after);
        time.push_back(time.back());
    }
    int32_t beatCount() const { return static_cast<int32_t>(rr.size()) - 2; }
    std::vector<float> resample(double step, int32_t capacity = 10000, TResampleResult* res = nullptr) const {
        std::vector<float> out(static_cast<size_t>(capacity));
        const auto r = ResampleBeats(rr.data(), time.data(), beatCount(), step, out.data(), capacity);
        out.resize(static_cast<size_t>(r.Count));
        if (res) *res = r;
        return out;
    }
};

std::vector<double> constant(int beats, double rr) {
    return std::vector<double>(static_cast<size_t>(beats) + 1, rr);
}

// The same integer series as resample_reference.py.
std::vector<double> varying(int n) {
    std::vector<double> v;
    for (int i = 0; i <= n; ++i)
        v.push_back(800 + ((i * 37) % 23 - 11) * 9 + ((i * i) % 7) * 5);
    return v;
}

// Made by resample_reference.py (scipy.interpolate.CubicSpline, bc_type='natural', float64, with
// the windows written out again in Python), printed to 4 decimals.
// varying, 70 beats: 112 samples
const std::vector<double> kVarying70 = {
    806.3945, 763.3086, 817.8481, 882.8509, 847.9070, 763.8014,
    729.3446, 805.3936, 831.7783, 760.3591, 798.9597, 886.6562,
    871.4105, 783.7371, 727.7072, 800.4412, 853.6636, 794.9805,
    811.4677, 889.1503, 874.3912, 787.2645, 728.9861, 798.4309,
    874.0520, 811.7989, 796.0182, 884.6568, 911.3460, 842.1831,
    754.9833, 764.9436, 850.5611, 850.6779, 772.1514, 717.2532,
    776.3547, 836.5872, 773.1386, 782.7504, 879.2363, 874.4636,
    778.2581, 708.2240, 768.5708, 841.6032, 791.9344, 795.2884,
    878.1327, 879.1033, 799.8903, 737.1917, 782.5737, 849.8743,
    793.1559, 776.7629, 868.1403, 899.4815, 832.7516, 747.4859,
    766.6923, 855.6177, 834.0095, 795.0315, 864.6814, 904.9566,
    843.0086, 758.1148, 753.9136, 848.4931, 880.7649, 803.0525,
    716.0777, 745.4549, 841.3406, 799.0856, 755.2385, 839.6621,
    871.6893, 801.4624, 731.1420, 761.3770, 842.0137, 803.1644,
    771.7452, 862.4154, 899.9317, 821.3794, 729.7399, 743.5904,
    837.7013, 825.2224, 785.6511, 856.4673, 902.3981, 845.1516,
    763.9440, 757.4235, 839.6391, 838.3196, 773.6139, 830.5572,
    908.9141, 882.5944, 795.9852, 746.4837, 813.9491, 877.8587,
    835.7712, 746.1412, 707.6576, 777.3001,
};

// varying, 70 beats, beat 45 has RR 0: 110 samples
const std::vector<double> kVarying70Zero45 = {
    806.3945, 763.3086, 817.8481, 882.8509, 847.9070, 763.8014,
    729.3446, 805.3936, 831.7783, 760.3591, 798.9597, 886.6562,
    871.4105, 783.7371, 727.7072, 800.4412, 853.6636, 794.9805,
    811.4677, 889.1503, 874.3912, 787.2645, 728.9861, 798.4309,
    874.0520, 811.7989, 796.0182, 884.6568, 911.3460, 842.1831,
    754.9833, 764.9436, 850.5611, 850.6779, 772.1514, 717.2532,
    776.3547, 836.5872, 773.1386, 782.7504, 879.2363, 874.4636,
    778.2581, 708.2240, 768.5708, 841.6032, 791.9344, 795.2884,
    878.1327, 879.1033, 799.8903, 737.1917, 782.5737, 849.8743,
    793.1558, 776.7632, 868.1409, 899.4799, 832.7513, 747.4927,
    766.6750, 855.5974, 834.1054, 794.9547, 864.2117, 905.6410,
    844.1187, 753.4915, 759.7467, 871.3125, 831.4799, 709.6213,
    793.6216, 838.1062, 755.6716, 797.7087, 875.4342, 837.0679,
    753.4656, 732.4920, 815.3604, 833.5904, 767.2154, 819.5225,
    902.1492, 862.1600, 761.8381, 718.7156, 801.8558, 847.0659,
    790.1129, 819.7775, 897.2037, 877.2209, 794.4931, 744.6644,
    804.7820, 858.2239, 793.0053, 793.4564, 885.7811, 905.0970,
    834.3255, 754.6373, 776.1843, 862.8979, 863.6712, 783.6265,
    710.2941, 738.6411,
};

// varying, 40 beats, beat 10 has RR 0: 62 samples
const std::vector<double> kVarying40Zero10 = {
    806.3958, 763.3099, 817.8404, 882.8521, 847.9356, 763.7446,
    729.3366, 805.8114, 831.2463, 759.4838, 804.3880, 886.3536,
    849.7831, 821.2907, 854.4112, 822.6461, 785.3154, 852.1831,
    896.5499, 837.8467, 749.7350, 745.4616, 846.2278, 856.2314,
    784.7700, 833.5328, 912.4030, 887.5512, 797.9383, 741.3755,
    805.1872, 866.3767, 818.5833, 737.3856, 730.2756, 817.2477,
    814.7294, 756.0037, 828.4762, 895.3331, 834.9813, 735.2168,
    719.7405, 814.4604, 827.0896, 775.0632, 833.6932, 894.2030,
    847.1650, 762.8521, 742.6757, 823.2826, 835.1815, 766.3349,
    815.0974, 898.1540, 876.6376, 789.8545, 737.2770, 804.6554,
    868.2381, 823.7226,
};

// varying, 20 beats: 31 samples
const std::vector<double> kVarying20 = {
    806.3945, 763.3086, 817.8481, 882.8509, 847.9070, 763.8014,
    729.3446, 805.3936, 831.7783, 760.3591, 798.9597, 886.6562,
    871.4105, 783.7372, 727.7072, 800.4410, 853.6637, 794.9809,
    811.4660, 889.1493, 874.3988, 787.2567, 728.9684, 798.5327,
    874.0453, 811.4079, 796.8833, 886.1163, 906.7642, 841.2928,
    773.9100,
};

// varying, 30 beats: 47 samples
const std::vector<double> kVarying30 = {
    806.3945, 763.3086, 817.8481, 882.8509, 847.9070, 763.8014,
    729.3446, 805.3936, 831.7783, 760.3591, 798.9597, 886.6562,
    871.4105, 783.7371, 727.7072, 800.4412, 853.6636, 794.9805,
    811.4677, 889.1503, 874.3912, 787.2645, 728.9861, 798.4309,
    874.0520, 811.7989, 796.0182, 884.6568, 911.3460, 842.1831,
    754.9833, 764.9435, 850.5609, 850.6784, 772.1510, 717.2517,
    776.3621, 836.5854, 773.1105, 782.8322, 879.3209, 874.0634,
    778.5690, 709.2562, 763.0034, 843.2193, 813.3721,
};

// varying, 70 beats, RR 1.4e-45, 1e-30, 1e-30 at beats 1..3: 109 samples
const std::vector<double> kNearZeroStart = {
    0.0000, 600.0003, 827.6954, 733.2277, 783.8638, 837.3783,
    763.8278, 793.5382, 884.6676, 874.2226, 787.4846, 727.5222,
    796.4234, 854.4891, 797.1558, 808.4755, 887.1229, 876.9638,
    790.9904, 729.2058, 794.0001, 873.8161, 815.0690, 793.6452,
    881.2461, 912.5465, 845.9405, 757.3793, 761.9990, 847.9033,
    852.8269, 775.5666, 717.5952, 772.4934, 836.9472, 775.8866,
    779.3957, 876.3233, 877.1507, 782.4425, 708.9067, 764.3742,
    841.3404, 794.3852, 792.5486, 875.4972, 881.2063, 803.4235,
    738.0713, 778.9673, 849.3984, 796.3260, 774.3860, 864.5455,
    900.5352, 836.4551, 749.7122, 763.2845, 853.3427, 836.7580,
    794.1350, 861.3033, 905.6615, 846.5496, 760.6898, 751.3863,
    844.7554, 882.1273, 807.1113, 718.1285, 741.4876, 839.2839,
    802.8026, 753.7520, 835.9667, 872.9721, 804.9872, 732.6173,
    757.9149, 840.3970, 806.3402, 769.9294, 858.4858, 901.2081,
    825.5355, 732.1555, 740.2431, 835.0038, 827.8178, 784.8458,
    852.9308, 902.8852, 848.5288, 766.4317, 755.1445, 836.7466,
    841.0827, 774.3931, 826.6143, 907.6774, 885.2997, 799.5476,
    746.1934, 810.1454, 877.4274, 838.9101, 749.4916, 706.9034,
    773.1911,
};

// varying, 70 beats, RR 1.4e-45, 1e-30, 1.4e-45 at beats 1..3, 1e-30 at beat 40: 107 samples
const std::vector<double> kNearZeroStartAndLater = {
    0.0000, 600.0003, 827.6954, 733.2277, 783.8638, 837.3783,
    763.8278, 793.5382, 884.6676, 874.2226, 787.4846, 727.5222,
    796.4234, 854.4891, 797.1558, 808.4755, 887.1229, 876.9638,
    790.9904, 729.2058, 794.0001, 873.8161, 815.0690, 793.6452,
    881.2461, 912.5465, 845.9405, 757.3793, 761.9990, 847.9033,
    852.8269, 775.5666, 717.5952, 772.4934, 836.9472, 775.8866,
    779.3957, 876.3233, 877.1507, 782.4425, 708.9067, 764.3742,
    841.3404, 794.3853, 792.5484, 875.4968, 881.2075, 803.4231,
    738.0671, 778.9816, 849.4051, 796.2460, 774.5317, 864.8733,
    899.6450, 836.1264, 753.7122, 754.0321, 840.1490, 901.5622,
    905.9242, 867.6702, 795.7393, 739.8983, 801.5489, 883.6607,
    846.4148, 748.7014, 711.6070, 804.8787, 836.4224, 756.5325,
    795.4659, 874.4302, 839.8192, 756.2499, 730.8915, 812.0750,
    835.7652, 768.4113, 815.6351, 900.9997, 865.4818, 765.3968,
    717.8034, 797.9813, 848.1964, 791.7432, 816.6541, 895.5424,
    879.7150, 797.6680, 744.7350, 801.3219, 858.7608, 795.7143,
    790.7244, 882.7050, 906.4448, 837.8184, 756.4636, 773.1451,
    860.4486, 865.6033, 787.2047, 711.6504, 735.6629,
};

// a step back to 0 s, then near-zero and denormal intervals: 126 samples
const std::vector<double> kStepBackToZero = {
    1000.0000, 1000.0000, 1000.0000, 1000.0000, 1000.0000, 1000.0000,
    1000.0000, 1000.0000, 1000.0000, 1000.0000, 1000.0000, 1000.0000,
    1000.0000, 1000.0000, 1000.0000, 1000.0000, 1000.0000, 1000.0000,
    1000.0000, 1000.0000, 1000.0000, 1000.0000, 1000.0000, 1000.0000,
    1000.0000, 1000.0000, 1000.0000, 1000.0000, 1000.0000, 1000.0000,
    1000.0000, 1000.0000, 1000.0000, 1000.0000, 1000.0000, 1000.0000,
    1000.0000, 1000.0000, 1000.0000, 1000.0000, 1000.0000, 1000.0000,
    1000.0000, 1000.0000, 1000.0000, 1000.0000, 1000.0000, 1000.0000,
    1000.0000, 999.8001, 1000.0000, 1000.7459, 1000.0000, 997.2161,
    1000.0000, 1010.3897, 1000.0000, 961.2251, 1000.0000, 1144.7100,
    1000.0000, 683.3076, 800.0031, 823.3791, 792.4519, 798.0631,
    802.0925, 799.6484, 799.7009, 800.1612, 800.0000, 799.9677,
    800.0104, 800.0027, 799.9971, 800.0005, 800.0004, 799.9998,
    800.0000, 800.0000, 800.0000, 800.0000, 800.0000, 800.0000,
    800.0000, 800.0000, 800.0000, 800.0000, 800.0000, 800.0000,
    800.0000, 800.0000, 800.0000, 800.0000, 800.0000, 800.0000,
    800.0000, 800.0000, 800.0000, 800.0000, 800.0000, 800.0000,
    800.0000, 800.0000, 800.0000, 800.0000, 800.0000, 800.0000,
    800.0000, 800.0000, 800.0000, 800.0000, 800.0000, 800.0000,
    800.0000, 800.0000, 800.0000, 800.0000, 800.0000, 800.0000,
    800.0000, 800.0000, 800.0000, 800.0000, 800.0000, 800.0000,
};

// scipy's natural cubic spline (CubicSpline, bc_type='natural') through the 120 beats after the
// pause of pauseThenSwing (times accumulated in 32-bit floats as the reader does), at the grid points
// 10801.5, 10802.0 .. 10919.5 s: 237 values.
const std::vector<double> kSwingAfterPause = {
    1127.74, 1158.99, 1182.49, 1196.08, 1199.97, 1194.39, 1179.24, 1154.36, 1120.07, 1076.99, 1026.62, 971.46,
    915.59, 864.70, 825.25, 803.31, 802.22, 821.22, 855.56, 900.00, 949.47, 1000.00, 1048.22, 1091.98,
    1129.53, 1159.82, 1182.10, 1195.69, 1199.98, 1194.52, 1179.27, 1154.33, 1120.06, 1076.99, 1026.62, 971.46,
    915.59, 864.70, 825.25, 803.31, 802.22, 821.22, 855.56, 900.00, 949.47, 1000.00, 1048.22, 1091.98,
    1129.53, 1159.82, 1182.10, 1195.69, 1199.98, 1194.52, 1179.27, 1154.33, 1120.06, 1076.99, 1026.62, 971.46,
    915.59, 864.70, 825.25, 803.31, 802.22, 821.22, 855.56, 900.00, 949.47, 1000.00, 1048.22, 1091.98,
    1129.53, 1159.82, 1182.10, 1195.69, 1199.98, 1194.52, 1179.27, 1154.33, 1120.06, 1076.99, 1026.62, 971.46,
    915.59, 864.70, 825.25, 803.31, 802.22, 821.22, 855.56, 900.00, 949.47, 1000.00, 1048.22, 1091.98,
    1129.53, 1159.82, 1182.10, 1195.69, 1199.98, 1194.52, 1179.27, 1154.33, 1120.06, 1076.99, 1026.62, 971.46,
    915.59, 864.70, 825.25, 803.31, 802.22, 821.22, 855.56, 900.00, 949.47, 1000.00, 1048.22, 1091.98,
    1129.53, 1159.82, 1182.10, 1195.69, 1199.98, 1194.52, 1179.27, 1154.33, 1120.06, 1076.99, 1026.62, 971.46,
    915.59, 864.70, 825.25, 803.31, 802.22, 821.22, 855.56, 900.00, 949.47, 1000.00, 1048.22, 1091.98,
    1129.53, 1159.82, 1182.10, 1195.69, 1199.98, 1194.52, 1179.27, 1154.33, 1120.06, 1076.99, 1026.62, 971.46,
    915.59, 864.70, 825.25, 803.31, 802.22, 821.22, 855.56, 900.00, 949.47, 1000.00, 1048.22, 1091.98,
    1129.53, 1159.82, 1182.10, 1195.69, 1199.98, 1194.52, 1179.27, 1154.33, 1120.06, 1076.99, 1026.62, 971.46,
    915.59, 864.70, 825.25, 803.31, 802.22, 821.22, 855.56, 900.00, 949.47, 1000.00, 1048.22, 1091.98,
    1129.53, 1159.82, 1182.10, 1195.69, 1199.98, 1194.52, 1179.27, 1154.33, 1120.06, 1076.99, 1026.62, 971.46,
    915.59, 864.70, 825.25, 803.31, 802.22, 821.22, 855.56, 900.00, 949.47, 1000.00, 1048.22, 1091.98,
    1129.53, 1159.82, 1182.10, 1195.69, 1199.98, 1194.52, 1179.27, 1154.33, 1120.06, 1076.99, 1026.62, 971.46,
    915.59, 864.70, 825.25, 803.32, 802.21, 821.21, 855.66, 900.00, 949.00,
};

// The series of those three: RR 1.4e-45 ms puts beat 1 at 0 s in 32-bit floats, 1e-30 ms the next
// beats 1e-33 s after it; a step back to 0 s does the same inside window 1.
std::vector<double> nearZeroStart(double third) {
    auto v = varying(70);
    v[1] = 1.4e-45;
    v[2] = 1e-30;
    v[3] = third;
    return v;
}
std::vector<double> stepBackToZero() {
    std::vector<double> v(32, 1000);
    for (double rr : {-31000.0, 1e-30, 1.4e-45, 1e-30})
        v.push_back(rr);
    v.insert(v.end(), 80, 800);
    return v;
}

// An hour of 1000-ms beats (beat 3600 at 3600 s), one interval of 7,200,000 ms (beat 3601 at
// 10800 s), 120 beats of 1000 + 200 sin(2 pi i / 12) ms rounded (ten times the 12 values below, 12 s
// each), then `after` beats of 1000 ms.
std::vector<double> pauseThenSwing(int after) {
    std::vector<double> rr(3601, 1000.0);
    rr.push_back(7200000.0);
    const double swing[] = {1100, 1173, 1200, 1173, 1100, 1000, 900, 827, 800, 827, 900, 1000};
    for (int i = 0; i < 120; ++i)
        rr.push_back(swing[i % 12]);
    rr.insert(rr.end(), static_cast<size_t>(after), 1000.0);
    return rr;
}

// Every sample finite and on the reference. The tolerance is a few 32-bit roundings of the largest
// value of the case: a zero spacing makes a case ill-conditioned (values near 1e6), so its errors
// scale with those values.
void expectNearReference(const std::vector<float>& out, const std::vector<double>& expected,
                         const std::string& what) {
    ASSERT_EQ(out.size(), expected.size()) << what;
    double largest = 0;
    for (double e : expected)
        largest = std::max(largest, std::fabs(e));
    const double tol = 1e-4 + 1e-6 * largest;
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_TRUE(std::isfinite(out[i])) << what << ", sample " << i;
        EXPECT_NEAR(out[i], expected[i], tol) << what << ", sample " << i;
    }
}

// Sets whether the wider vector lanes may be used, and allows them again at the end.
struct WideLanes {
    explicit WideLanes(bool allow) { AllowWideSplineLanes(allow); }
    ~WideLanes() { AllowWideSplineLanes(true); }
};

} // namespace

// Hand calculation: a constant series has a flat spline. At 0.5 s the first grid point not before
// beat 1 is 1.0 s and the last before beat N is N - 0.5 s; at 0.1 s (6 s windows every 4 s) with
// beats every 0.125 s the grid runs from 0.2 s to 7.4 s.
TEST(ResampleBeats, ConstantSeries) {
    struct Case {
        int beats;
        double rr, step;
        size_t count;
    } cases[] = {
        {60, 1000, 0.5, 118}, // 1.0 .. 59.5 s
        {60, 125, 0.1, 73},   // 0.2 .. 7.4 s
        {30, 1000, 0.5, 58},  // window 0 runs out; window 1 from the carried beats only
        {15, 1000, 0.5, 28},  // every beat in the first 20 s: window 0 only
    };
    for (const auto& c : cases) {
        const auto out = Series(constant(c.beats, c.rr)).resample(c.step);
        ASSERT_EQ(out.size(), c.count) << c.beats << " beats of " << c.rr;
        for (float v : out)
            EXPECT_EQ(v, static_cast<float>(c.rr));
    }
}

// A window of 30 s at the 0.5-s step, 6 s at the 0.1-s step.
TEST(ResampleBeats, WindowLengthFollowsTheStep) {
    EXPECT_DOUBLE_EQ(ResampleWindowLength(0.5), 30.0);
    EXPECT_DOUBLE_EQ(ResampleWindowLength(0.1), 6.0);
}

TEST(ResampleBeats, MatchesNaturalSplineReference) {
    auto withZero = varying(70);
    withZero[45] = 0; // two beats at one time: the second is no knot
    auto zeroInWindow0 = varying(40);
    zeroInWindow0[10] = 0;
    struct Case {
        const char* name;
        std::vector<double> rr;
        const std::vector<double>& expected;
    } cases[] = {
        {"70 beats, windows 0..3", varying(70), kVarying70},
        {"20 beats, window 0 only", varying(20), kVarying20},
        {"30 beats, window 0 runs out", varying(30), kVarying30},
        {"70 beats, RR 0 at beat 45 (window 2): its beat is no knot", withZero, kVarying70Zero45},
        {"40 beats, RR 0 at beat 10 (window 0): its beat is no knot", zeroInWindow0, kVarying40Zero10},
    };
    for (const auto& c : cases)
        expectNearReference(Series(c.rr).resample(0.5), c.expected, c.name);
}

// Knots 1e-33 s apart (RR 1e-30 ms next to 800 ms) overflowed the divisions of the fit and gave NaN
// from sample 0 on; a beat that close after a knot is no knot, as the second of two beats at one time.
// Window 0 is fitted on its own, later windows side by side in vector lanes of either width.
TEST(ResampleBeats, NearZeroIntervalsGiveFiniteSamplesOnTheSpline) {
    auto later = nearZeroStart(1.4e-45);
    later[40] = 1e-30;
    struct Case {
        const char* name;
        std::vector<double> rr;
        const std::vector<double>& expected;
    } cases[] = {
        {"RR 1.4e-45, 1e-30, 1e-30 at beats 1..3 (window 0)", nearZeroStart(1e-30), kNearZeroStart},
        {"RR 1.4e-45, 1e-30, 1.4e-45 at beats 1..3, 1e-30 at beat 40", later, kNearZeroStartAndLater},
        {"RR -31000 back to 0 s, then 1e-30, 1.4e-45, 1e-30 (window 1)", stepBackToZero(), kStepBackToZero},
    };
    for (bool wide : {true, false}) {
        const WideLanes lanes(wide);
        for (const auto& c : cases)
            expectNearReference(Series(c.rr).resample(0.5), c.expected,
                                std::string(c.name) + (wide ? "" : ", narrow lanes"));
    }
}

// A record of 800 beats with one beat of RR 0 (two beats at one time) or of a few ms: the spline
// spans no such interval (as 0.1 ms it swung to about a million ms, as 0.5 ms to 244,505 ms). With
// RR 0 its series is that of the record without the beat: at 800 ms every beat, 800 ms throughout;
// near 800 ms, within the record's intervals of a heart but for the spline's own overshoot (a few
// per cent of their span). So with an RR set back in time. In window 0 and later, at either step.
TEST(ResampleBeats, ABeatAtTheTimeOfTheOneBeforeKeepsTheSeriesWithinTheIntervals) {
    std::vector<double> near800;
    for (int i = 0; i <= 800; ++i) near800.push_back(800 + std::round(40 * std::sin(i * 0.3) + 15 * std::sin(i * 1.1)));
    const struct {
        const char* name;
        std::vector<double> record;
        size_t at;
        double rr;
        double overshoot; // of the span of the intervals above 0
    } cases[] = {
        {"800 ms, RR 0 in window 0", constant(800, 800), 10, 0, 0},
        {"800 ms, RR 0 later", constant(800, 800), 400, 0, 0},
        {"800 ms, RR 0 next to the last beat", constant(800, 800), 799, 0, 0},
        {"800 ms, RR -300 later", constant(800, 800), 400, -300, 0},
        {"near 800 ms, RR 0 in window 0", near800, 10, 0, 0.03},
        {"near 800 ms, RR 0 later", near800, 400, 0, 0.03},
        {"near 800 ms, RR -300 later", near800, 400, -300, 0.03},
        // Intervals below any heart's ("0.5", "1,5", "+3") are passed by as a beat of 0 ms is.
        {"near 800 ms, RR 0.5 later", near800, 400, 0.5, 0.03},
        {"near 800 ms, RR 1.5 in window 0", near800, 10, 1.5, 0.03},
        {"near 800 ms, RR 3 later", near800, 400, 3, 0.03},
    };
    for (const auto& c : cases)
        for (const double step : {0.5, 0.1}) {
            SCOPED_TRACE(std::string(c.name) + (step == 0.5 ? ", step 0.5 s" : ", step 0.1 s"));
            std::vector<double> rr = c.record;
            rr[c.at] = c.rr;
            double lo = 1e9, hi = 0;
            for (const double v : rr)
                if (v >= 20) lo = std::min(lo, v), hi = std::max(hi, v);
            const double margin = c.overshoot * (hi - lo);
            const std::vector<float> out = Series(rr).resample(step);
            ASSERT_GT(out.size(), 100u);
            for (size_t i = 0; i < out.size(); ++i)
                ASSERT_TRUE(out[i] >= lo - margin && out[i] <= hi + margin)
                    << "sample " << i << ": " << out[i] << " outside " << lo << ".." << hi;
            if (c.rr == 0) {
                std::vector<double> without = rr;
                without.erase(without.begin() + static_cast<std::ptrdiff_t>(c.at));
                EXPECT_EQ(out, Series(without).resample(step));
            }
        }
}

// A record shorter than one window ends its collection at the last beat; whatever lies in the array
// after it (0, or the step itself, left by an earlier record) must not flatten the samples.
TEST(ResampleBeats, ShortRecordIgnoresValueAfterLastBeat) {
    for (float after : {0.0f, 0.5f, 812.0f}) {
        const auto out = Series(varying(20), after).resample(0.5);
        ASSERT_EQ(out.size(), kVarying20.size()) << after;
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_NEAR(out[i], kVarying20[i], 1e-3) << after << ", sample " << i;
    }
}

TEST(ResampleBeats, StopsWhenTheSeriesIsFull) {
    TResampleResult r;
    const auto out = Series(constant(60, 1000)).resample(0.5, 50, &r);
    EXPECT_EQ(r.Count, 50);
    EXPECT_TRUE(r.Truncated);
    const auto whole = Series(constant(60, 1000)).resample(0.5, 118, &r);
    EXPECT_EQ(r.Count, 118);
    EXPECT_FALSE(r.Truncated);
}

// A window takes no beat beyond its end: after an interval much longer than a window the window
// that ended on it is held and its spline goes on over the grid up to the beat that ended it; the
// window that reaches that beat starts afresh with the beats after it. By hand, at 0.5 s (windows
// of 30 s every 20 s, grid points 5.5 .. 25 s into each):
//  - An hour of 1000-ms beats (beat 1 at 1 s), one interval of 7,200,000 ms (beat 3601 at 10800 s),
//    then 10 beats of 1000 ms (the last at 10810 s): the window reaching 10800 s is the one from
//    10780 to 10810 s; the 10 beats all lie in it, so it is the last window and the grid ends at its
//    last point, 10805 s: samples at 1.0 .. 10805.0 s, 21609 of them. From 10800 s (sample 21598)
//    on they are 1000 ms: before its first knot (10801 s) the window holds its first RR.
//  - 50 beats of one hour each (beat 0 at 0 s, beats at 3600 k s up to 49 h): the first interval is
//    longer than a window, so window 0 holds its one knot from the first grid point on, and sample i
//    lies at (i + 1) x 0.5 s as everywhere: 0.5 .. 176399.5 s, 352799 samples, each the one RR there
//    is, 3,600,000 ms.
//  - The same hour, interval and then another hour of beats: the grid reaches the last window, from
//    14380 to 14410 s, whose points before the last beat (14400 s) end at 14399.5 s: 28798 samples.
//  - 69 beats of 1000 ms, then one of 28,000 ms (at 97 s), shorter than a window: the window from
//    40 to 70 s ends on that last beat, which lies beyond the next window (60 .. 90 s); its spline
//    carries the grid on to the last point before 97 s: 1.0 .. 96.5 s, 192 samples.
TEST(ResampleBeats, RecordIsSampledToItsLastBeatAfterALongInterval) {
    auto hourGapThen = [](int after) {
        std::vector<double> rr(3601, 1000.0);
        rr.push_back(7200000.0);
        rr.insert(rr.end(), static_cast<size_t>(after), 1000.0);
        return rr;
    };
    auto lastBeatAfter = [](int beats, double last) {
        std::vector<double> rr(static_cast<size_t>(beats) + 1, 1000.0);
        rr.push_back(last);
        return rr;
    };
    struct Case {
        const char* name;
        std::vector<double> rr;
        size_t count;
        size_t flatFrom; // every sample from here on is `tail`
        float tail;
    } cases[] = {
        {"an hour, 2 h, 10 beats", hourGapThen(10), 21609, 21598, 1000.0f},
        {"50 beats of an hour", constant(49, 3600000.0), 352799, 0, 3600000.0f},
        {"an hour, 2 h, an hour", hourGapThen(3600), 28798, 28798 - 7200, 1000.0f},
        {"69 s, then 28 s", lastBeatAfter(69, 28000.0), 192, 192, 0.0f},
    };
    for (const auto& c : cases) {
        TResampleResult r;
        const auto out = Series(c.rr).resample(0.5, 1000001, &r);
        EXPECT_FALSE(r.Truncated) << c.name;
        ASSERT_EQ(out.size(), c.count) << c.name;
        for (size_t i = c.flatFrom; i < out.size(); ++i)
            ASSERT_EQ(out[i], c.tail) << c.name << ", sample " << i;
    }
}

// The beats after an interval longer than a window stand at their own times. An hour of 1000-ms
// beats, one interval of 7,200,000 ms (beat 3601 at 10800 s, 3:00:00), then 120 beats swinging
// 800 .. 1200 ms (the last at 10920 s), alone or followed by an hour of 1000-ms beats. The windows
// used to take one of the 120 beats each inside the interval (3625 .. 5800 s) and left 3:00:00 ..
// 3:02:00 flat. Now, against scipy's natural spline (sample i lies at 1.0 + 0.5 i s):
//  - through beats 1 .. 3601: the interval holds one rising piece from 1000 ms to 7,200,000 ms;
//  - through the 120 beats (kSwingAfterPause): they follow it within a few ms; the reference through
//    the 120 beats and the hour after differs from it only from 10916 s on.
TEST(ResampleBeats, BeatsAfterALongIntervalStayAtTheirTimes) {
    struct Case {
        const char* name;
        std::vector<double> rr;
        size_t count;      // by hand: the last window is the one from 10900 (14500) s, its last point
        size_t swingUpTo;  // grid points of kSwingAfterPause compared
    } cases[] = {
        {"pause, 120 beats", pauseThenSwing(0), 21838, 237},              // 1.0 .. 10919.5 s
        {"pause, 120 beats, an hour", pauseThenSwing(3600), 29038, 229}, // 1.0 .. 14519.5 s
    };
    const struct {
        double t, value;
    } ramp[] = {{3610.0, 1022.0},       {3700.0, 3085.2},       {5000.0, 382936.7}, {7200.0, 2250849.8},
                {9000.0, 4556718.6}, {10700.0, 7050036.5}, {10799.5, 7199250.1}};
    auto at = [](double t) { return static_cast<size_t>((t - 1.0) / 0.5); };
    for (const auto& c : cases) {
        TResampleResult r;
        const auto out = Series(c.rr).resample(0.5, 1000001, &r);
        ASSERT_EQ(out.size(), c.count) << c.name;
        for (const auto& p : ramp)
            EXPECT_NEAR(out[at(p.t)], p.value, 1e-5 * p.value + 0.5) << c.name << ", " << p.t << " s";
        for (size_t i = at(3600.5); i <= at(10799.5); ++i)
            ASSERT_GT(out[i], out[i - 1]) << c.name << ", sample " << i;
        for (size_t k = 0; k < c.swingUpTo; ++k)
            EXPECT_NEAR(out[at(10801.5) + k], kSwingAfterPause[k], 3.0) << c.name << ", " << 10801.5 + 0.5 * k << " s";
    }
}

// One interval longer than a window gives one result wherever it falls on the grid: the samples
// before its beat follow the spline through the beats up to it, those after the spline through the
// beats after it (the RR of the first of them until it comes), and the record is not shifted. The
// reference is scipy's natural spline over the whole record (long_interval_reference.py, run here),
// not over windows; the windows stay within 5 ms + 1e-4 of the value of it.
// Records of 800 +- 50 ms beats (fixed pseudo-random values): 300 .. 332 beats before the interval
// (its beat at every place in the windows, 20 s apart), the first interval 800 + 0, 125, 250, 375 ms
// (the record shifted by quarters of the 0.5-s step), then the interval and 100 beats; the first
// interval itself 45 s or 2 h; and 69 beats of 1000 ms with a last interval of 28 s, shorter than a
// window but beyond the window after the one it ends, whose spline then carries the grid. The grid
// runs to the last point before the last beat, or ends up to 10 points (5 s) short of it where the
// last window ends, as in every record.
TEST(ResampleBeats, LongIntervalFollowsTheSplineOnEachSideAtEveryPhase) {
    uint32_t seed = 12345;
    auto beat = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return 750.0 + static_cast<double>((seed >> 8) % 101);
    };
    struct Case {
        std::string name;
        std::vector<double> rr;
        int32_t beat; // the beat that ends the long (or last) interval
    };
    std::vector<Case> cases;
    auto seconds = [](double ms) {
        std::ostringstream s;
        s << ms / 1000 << " s";
        return s.str();
    };
    auto add = [&](std::string name, double first, int before, double interval, int after) {
        std::vector<double> rr{800.0, first};
        for (int i = 1; i < before; ++i) rr.push_back(beat());
        rr.push_back(interval);
        for (int i = 0; i < after; ++i) rr.push_back(beat());
        cases.push_back({std::move(name), std::move(rr), before + 1});
    };
    for (double interval : {30500.0, 31000.0, 33000.0, 35000.0, 38000.0, 4860000.0})
        for (int before = 300; before <= 332; before += 4)
            for (double shift : {0.0, 125.0, 250.0, 375.0})
                add(std::to_string(before) + " beats (first " + std::to_string(800 + int(shift)) + " ms), " + seconds(interval) +
                        ", 100 beats",
                    800.0 + shift, before, interval, 100);
    for (double interval : {45000.0, 7200000.0}) {
        cases.push_back({"first interval " + seconds(interval) + ", 100 beats", {800.0, interval}, 1});
        for (int i = 0; i < 100; ++i) cases.back().rr.push_back(beat());
    }
    {
        std::vector<double> rr(70, 1000.0);
        rr.push_back(28000.0); // the last beat at 97 s
        cases.push_back({"69 s, then 28 s", rr, 70});
    }

    testing_support::TempDir dir;
    std::vector<testing_support::LongIntervalRecord> records;
    for (const auto& c : cases) records.push_back({c.beat, c.rr});
    const auto reference = testing_support::LongIntervalReference(records, dir.path());
    ASSERT_EQ(reference.size(), cases.size());
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.name);
        const double first = reference[k].first;
        const std::vector<double>& want = reference[k].values;
        if (c.beat == 1) { EXPECT_EQ(first, 0.5); } // sample i at (i + 1) x 0.5 s
        TResampleResult r;
        const auto out = Series(c.rr).resample(0.5, 1000001, &r);
        ASSERT_LE(out.size(), want.size());
        ASSERT_GE(out.size() + 10, want.size());
        size_t off = 0, worst = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            const double miss = std::fabs(out[i] - want[i]) - (5.0 + 1e-4 * std::fabs(want[i]));
            if (miss > 0 && off++ == 0) worst = i;
        }
        EXPECT_EQ(off, 0u) << "first at " << first + 0.5 * static_cast<double>(worst) << " s: " << out[worst]
                           << " ms, scipy " << want[worst] << " ms";
    }
}

// A pause longer than the window step but not than a window (17, 22, 26, 29.5 s) ends in a beat
// that one window collects after the next window's start: that window keeps it, so no grid point
// inside the pause takes the RR of a beat after it (the next window dropped the beat, and its grid
// points up to 14.5 s before the beat took the RR of the first beat after it). Records of 800 +- 50 ms
// beats (fixed pseudo-random values), the pause, 40 beats of 1000 +- 50 ms; the pause's start runs
// from about 40 to 60 s in steps of about 0.1 s (200 phases: the first interval 800 .. 1500 ms, 48 ..
// 72 beats after it), so its beat falls at every place of the windows. Reference: scipy's natural
// spline through the beats of each window (resample_reference.py, run here), its rise inside the
// pause included; within a few 32-bit roundings of the largest value of the record.
TEST(ResampleBeats, BeatThatEndsAPauseStaysInEveryWindowBeforeIt) {
    struct Case {
        std::vector<double> rr;
        int32_t beat; // the beat that ends the pause
    };
    std::vector<Case> cases;
    uint32_t seed = 0;
    auto beat = [&seed](double centre) {
        seed = seed * 1664525u + 1013904223u;
        return centre - 50.0 + static_cast<double>((seed >> 8) % 101);
    };
    for (double pause : {17000.0, 22000.0, 26000.0, 29500.0})
        for (int phase = 0; phase < 200; ++phase) {
            seed = 4242;
            std::vector<double> rr{800.0, 800.0 + 100.0 * (phase % 8)};
            for (int i = 0; i < 48 + phase / 8; ++i)
                rr.push_back(beat(800));
            rr.push_back(pause);
            const auto at = static_cast<int32_t>(rr.size()) - 1;
            for (int i = 0; i < 40; ++i)
                rr.push_back(beat(1000));
            cases.push_back({std::move(rr), at});
        }
    testing_support::TempDir dir;
    std::vector<std::vector<double>> records;
    for (const auto& c : cases)
        records.push_back(c.rr);
    const auto reference = testing_support::WindowedSplineReference(records, dir.path());
    ASSERT_EQ(reference.size(), cases.size());
    for (size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        const Series s(c.rr);
        SCOPED_TRACE(std::to_string(c.rr[static_cast<size_t>(c.beat)] / 1000) + " s pause ending at " +
                     std::to_string(s.time[static_cast<size_t>(c.beat)]) + " s");
        const auto out = s.resample(0.5);
        const std::vector<double>& want = reference[k];
        ASSERT_EQ(out.size(), want.size());
        double largest = 0;
        for (double v : want)
            largest = std::max(largest, std::fabs(v));
        const double first = std::ceil(static_cast<double>(s.time[1]) / 0.5) * 0.5; // the first grid point
        const float pauseStart = s.time[static_cast<size_t>(c.beat) - 1],
                    pauseEnd = s.time[static_cast<size_t>(c.beat)];
        size_t early = 0, off = 0, shown = out.size();
        for (size_t i = 0; i < out.size(); ++i) {
            const double t = first + 0.5 * static_cast<double>(i);
            const bool later = t > pauseStart && t < pauseEnd &&
                               std::find(c.rr.begin() + c.beat + 1, c.rr.end(), double(out[i])) != c.rr.end();
            const bool apart = std::fabs(out[i] - want[i]) > 1e-4 + 1e-6 * largest;
            early += later;
            off += apart;
            if ((later || apart) && shown == out.size()) shown = i;
        }
        EXPECT_EQ(early, 0u) << "grid points inside the pause with the RR of a beat after it";
        EXPECT_EQ(off, 0u) << "grid points off scipy";
        if (shown < out.size())
            ADD_FAILURE() << "first at " << first + 0.5 * static_cast<double>(shown) << " s: " << out[shown]
                          << " ms, scipy " << want[shown] << " ms";
    }
}

// An interval of 1e30 ms taken back by the next one: the record ends before it starts (the 32-bit
// sums leave the last beat at -2.7e19 s), so no grid point lies before it and there are no samples.
// The hold after the long interval once walked its grid window by window towards 1e27 s.
TEST(ResampleBeats, HugeIntervalTakenBackEnds) {
    std::vector<double> rr(200, 800.0);
    rr[100] = 1e30;
    rr[101] = -1e30;
    EXPECT_TRUE(Series(rr).resample(0.5).empty());
}

TEST(ResampleBeats, RecordOfOneBeatHasNoSamples) {
    EXPECT_TRUE(Series({812.0}).resample(0.5).empty());
    EXPECT_TRUE(Series({812.0, 812.0}).resample(0.5).empty()); // beat 1 is the end
}

// The program-wide form reads Beats() and writes Resampled().
TEST(ResampleBeatSeries, FillsProgramWideSeries) {
    ResetProgramData();
    TBeatSeries& b = Beats();
    b.BeatCount = 60;
    for (int i = 0; i <= 60; ++i) {
        b.BeatRR[static_cast<size_t>(i)] = 1000;
        b.BeatTime[static_cast<size_t>(i)] = static_cast<float>(i);
    }
    const auto r = ResampleBeatSeries(0.5);
    EXPECT_EQ(r.Count, 118);
    EXPECT_EQ(Resampled().ResampledCount, 118);
    EXPECT_EQ(Resampled().ResampledRR[117], 1000.0f);
    ResetProgramData();
}

// Hand calculation: knots (0,0), (1,1), (2,0) give c1 = -1.5 (2*(1+1)*c1 = 3*(-1-1)),
// b0 = 1 - c1/3 = 1.5 and d0 = c1/3 = -0.5, so the spline is 1.5 t - 0.5 t^3 on [0,1]:
// S(0.5) = 0.6875, and by symmetry S(1.5) = 0.6875.
TEST(CubicSpline, NaturalSplineThroughThreeKnots) {
    const float X[] = {0, 1, 2}, Y[] = {0, 1, 0};
    TCubicCoeffs P[3];
    float h[3], c[3];
    TTridiagRow M[3];
    BuildCubicSpline(X, Y, 2, P, h, c, M);
    EXPECT_FLOAT_EQ(P[0].b, 1.5f);
    EXPECT_FLOAT_EQ(P[0].d, -0.5f);
    EXPECT_FLOAT_EQ(P[1].c, -1.5f);
    EXPECT_FLOAT_EQ(EvalSplineAt(X, P, 2, 0.5f), 0.6875f);
    EXPECT_FLOAT_EQ(EvalSplineAt(X, P, 2, 1.5f), 0.6875f);
    EXPECT_FLOAT_EQ(EvalSplineAt(X, P, 2, 1.0f), 1.0f);
}

// The fits side by side give each spline the bits of its own fit, also where spacings are near 0
// (denormal, 1e-33 s, below 0.0001 s), 0 or negative, and every coefficient stays finite.
TEST(CubicSpline, LanesGiveTheSingleFitsBitsForNearZeroSpacings) {
    const std::vector<std::vector<float>> xs = {
        {0.0f, 1e-33f, 2e-33f, 0.8f, 1.6f, 2.4f},
        {0.0f, 1.4e-45f, 0.8f, 1.6f},
        {31.0f, 0.0f, 1e-33f, 1e-33f, 2e-33f, 0.8f, 1.6f},
        {10.0f, 10.00005f, 11.0f, 12.0f, 12.9f},
        {0.0f, 0.8f, 1.7f, 2.5f},
    };
    const std::vector<std::vector<float>> ys = {
        {1.4e-45f, 1e-30f, 1e-30f, 800.0f, 900.0f, 700.0f},
        {800.0f, 1.4e-45f, 800.0f, 790.0f},
        {1000.0f, -31000.0f, 1e-30f, 1.4e-45f, 1e-30f, 800.0f, 820.0f},
        {800.0f, 0.05f, 1000.0f, 900.0f, 810.0f},
        {800.0f, 900.0f, 700.0f, 850.0f},
    };
    const size_t count = xs.size();
    std::vector<std::vector<TCubicCoeffs>> single(count), side(count);
    std::vector<TSplineWork> works;
    for (size_t g = 0; g < count; ++g) {
        const size_t m = xs[g].size();
        std::vector<float> h(m), c(m);
        std::vector<TTridiagRow> M(m);
        single[g].resize(m);
        BuildCubicSpline(xs[g].data(), ys[g].data(), static_cast<int32_t>(m) - 1, single[g].data(), h.data(),
                         c.data(), M.data());
        for (const TCubicCoeffs& p : single[g])
            for (float v : {p.a, p.b, p.c, p.d})
                EXPECT_TRUE(std::isfinite(v)) << "spline " << g;
        side[g].resize(m);
        works.push_back({xs[g].data(), ys[g].data(), static_cast<int32_t>(m) - 1, side[g].data(), nullptr, nullptr,
                         nullptr});
    }
    for (bool wide : {true, false}) {
        const WideLanes allow(wide);
        TSplineLanes lanes;
        BuildCubicSplines(works.data(), static_cast<int32_t>(count), lanes);
        for (size_t g = 0; g < count; ++g)
            EXPECT_EQ(std::memcmp(side[g].data(), single[g].data(), sizeof(TCubicCoeffs) * side[g].size()), 0)
                << "spline " << g << ", wide " << wide;
    }
}
