// SPDX-License-Identifier: MIT
#include "backends/gl/shadow_raster.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vorla {
namespace {

constexpr int kSize = 16;
constexpr float kStep = 1.0f / ShadowRaster::kFar;

float DepthAt(const ShadowRaster& map, int x, int y) { return map.at(x, y) * kStep; }

// The triangle (1,1) (5.2,1) (1,5.2) holds the texel centres with x + y <= 5.
TEST(ShadowRasterTest, KeepsTheNearestDepthOfTheTexelsWhoseCentresATriangleCovers) {
    ShadowRaster map(kSize);
    map.DrawTriangle({1, 1, 0.5f}, {5.2f, 1, 0.5f}, {1, 5.2f, 0.5f});
    for (int y = 1; y < 6; ++y)
        for (int x = 1; x < 6; ++x) {
            SCOPED_TRACE(testing::Message() << "texel " << x << "," << y);
            if (x + y <= 5)
                EXPECT_NEAR(DepthAt(map, x, y), 0.5f + 3 * kStep, kStep);  // flat: three steps back
            else
                EXPECT_EQ(map.at(x, y), ShadowRaster::kFar);
        }
    // The other winding, nearer, over part of it: the nearer depth wins where both cover.
    map.DrawTriangle({1, 1, 0.25f}, {1, 3.2f, 0.25f}, {3.2f, 1, 0.25f});
    EXPECT_NEAR(DepthAt(map, 1, 1), 0.25f + 3 * kStep, kStep);
    EXPECT_NEAR(DepthAt(map, 3, 1), 0.5f + 3 * kStep, kStep);
    map.DrawTriangle({1, 1, 0.9f}, {5, 1, 0.9f}, {1, 5, 0.9f});
    EXPECT_NEAR(DepthAt(map, 3, 1), 0.5f + 3 * kStep, kStep) << "a farther triangle changes nothing";
}

TEST(ShadowRasterTest, PushesASlopedFaceBackByItsSlope) {
    ShadowRaster map(kSize);
    // Depth rises 0.01 a texel along x.
    map.DrawTriangle({0, 0, 0.1f}, {10, 0, 0.2f}, {0, 10, 0.1f});
    EXPECT_NEAR(DepthAt(map, 1, 1), 0.1f + 0.015f + 1.5f * 0.01f + 3 * kStep, kStep);
    EXPECT_NEAR(DepthAt(map, 4, 2), 0.1f + 0.045f + 1.5f * 0.01f + 3 * kStep, kStep);
}

// A lookup past the map's edge reads its outermost texels, so they must stay far: what lies outside is lit.
TEST(ShadowRasterTest, DrawsOnlyInsideTheBorderAndNothingForAFlatOrBrokenTriangle) {
    ShadowRaster map(kSize);
    map.DrawTriangle({-10, -10, 0.5f}, {50, -10, 0.5f}, {-10, 50, 0.5f});  // over the whole map
    for (int i = 0; i < kSize; ++i) {
        SCOPED_TRACE(testing::Message() << "texel " << i);
        EXPECT_EQ(map.at(i, 0), ShadowRaster::kFar);
        EXPECT_EQ(map.at(0, i), ShadowRaster::kFar);
        EXPECT_EQ(map.at(i, kSize - 1), ShadowRaster::kFar);
        EXPECT_EQ(map.at(kSize - 1, i), ShadowRaster::kFar);
    }
    EXPECT_LT(map.at(1, 1), ShadowRaster::kFar);
    EXPECT_LT(map.at(kSize - 2, kSize - 2), ShadowRaster::kFar);
    const ShadowRaster::Rect all = map.changed();
    EXPECT_EQ(all.x0, 1);
    EXPECT_EQ(all.y0, 1);
    EXPECT_EQ(all.x1, kSize - 1);
    EXPECT_EQ(all.y1, kSize - 1);

    ShadowRaster other(kSize);
    other.DrawTriangle({1, 1, 0.5f}, {5, 5, 0.5f}, {9, 9, 0.5f});  // edge-on to the light
    other.DrawTriangle({1, 1, NAN}, {5, 1, 0.5f}, {1, 5, 0.5f});
    other.DrawTriangle({1, 1, 0.5f}, {NAN, 1, 0.5f}, {1, 5, 0.5f});
    other.DrawTriangle({1, -INFINITY, 0.5f}, {5, 1, 0.5f}, {1, 5, 0.5f});
    EXPECT_TRUE(other.changed().empty());
}

// Only the changed texels are uploaded, so the rect must cover the last map's, now cleared, too.
TEST(ShadowRasterTest, BeginClearsTheLastMapAndTheChangeCoversBothMaps) {
    ShadowRaster map(kSize);
    map.DrawTriangle({1, 1, 0.5f}, {3.2f, 1, 0.5f}, {1, 3.2f, 0.5f});
    map.Begin();
    EXPECT_EQ(map.at(1, 1), ShadowRaster::kFar);
    map.DrawTriangle({10, 10, 0.5f}, {12.2f, 10, 0.5f}, {10, 12.2f, 0.5f});
    const ShadowRaster::Rect both = map.changed();
    EXPECT_EQ(both.x0, 1);
    EXPECT_EQ(both.y0, 1);
    EXPECT_EQ(both.x1, 12);
    EXPECT_EQ(both.y1, 12);
    map.Begin();
    map.Begin();
    EXPECT_TRUE(map.changed().empty()) << "two frames without casters: nothing left to clear";
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) ASSERT_EQ(map.at(x, y), ShadowRaster::kFar);
}

}  // namespace
}  // namespace vorla
