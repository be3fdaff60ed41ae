// A window fitted to the desktop keeps the shape it was asked for and only ever shrinks.
#include <gtest/gtest.h>

#include "engine/render/Renderer.h"

TEST(WindowFit, ShrinksToTheAreaKeepingTheShape) {
    struct Case {
        int w, h, areaW, areaH, wantW, wantH;
    };
    const Case cases[] = {
        {720, 1280, 1248, 960, 540, 960},     // portrait on a 1280x1024 desktop
        {1280, 720, 1248, 960, 1248, 702},    // landscape, limited by the width
        {720, 1280, 2528, 1376, 720, 1280},   // room enough: left as asked
        {720, 1280, 300, 2000, 300, 533},     // a narrow area
        {720, 1280, 0, 0, 720, 1280},         // no area known: unchanged
    };
    for (const Case& c : cases) {
        int w = c.w, h = c.h;
        engine::Renderer::FitWindowToArea(w, h, c.areaW, c.areaH);
        EXPECT_EQ(w, c.wantW) << c.w << "x" << c.h << " in " << c.areaW << "x" << c.areaH;
        EXPECT_EQ(h, c.wantH) << c.w << "x" << c.h << " in " << c.areaW << "x" << c.areaH;
        EXPECT_LE(w, std::max(c.areaW, c.w));
    }
}
