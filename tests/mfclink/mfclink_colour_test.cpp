// The link's text colour: the theme's hot-tracking colour where it is readable on the
// link's background, the standard link blue where it is not.
#include "mfclink.h"

#include <gtest/gtest.h>

namespace {

TEST(MfcLinkColour, ContrastRatioOfTheGuidelines) {
    EXPECT_NEAR(AfxContrastRatio(RGB(0, 0, 0), RGB(255, 255, 255)), 21.0, 1e-9);
    EXPECT_NEAR(AfxContrastRatio(RGB(255, 255, 255), RGB(0, 0, 0)), 21.0, 1e-9);
    EXPECT_NEAR(AfxContrastRatio(RGB(12, 34, 56), RGB(12, 34, 56)), 1.0, 1e-9);
    // Wine's default theme: its hot-tracking grey on its face.
    EXPECT_NEAR(AfxContrastRatio(RGB(224, 224, 224), RGB(245, 245, 245)), 1.21, 0.01);
}

struct Case {
    const char* what;
    COLORREF hotTracking;
    COLORREF background;
    COLORREF drawn;
};

TEST(MfcLinkColour, FaintThemeColoursGiveWayToTheLinkBlue) {
    const Case cases[] = {
        {"Wine's default theme", RGB(224, 224, 224), RGB(245, 245, 245), kAfxStandardLinkBlue},
        {"Windows' default theme", RGB(0, 102, 204), RGB(240, 240, 240), RGB(0, 102, 204)},
        {"a dark blue", RGB(0, 0, 160), RGB(245, 245, 245), RGB(0, 0, 160)},
        {"just over 3:1 on white", RGB(148, 148, 148), RGB(255, 255, 255), RGB(148, 148, 148)},
        {"just under 3:1 on white", RGB(149, 149, 149), RGB(255, 255, 255), kAfxStandardLinkBlue},
        {"light text on a dark face", RGB(255, 255, 160), RGB(32, 32, 32), RGB(255, 255, 160)},
        {"the face's own colour", RGB(32, 32, 32), RGB(32, 32, 32), kAfxStandardLinkBlue},
        {"no hot-tracking colour at all", 0, RGB(240, 240, 240), kAfxStandardLinkBlue},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AfxLinkTextColour(c.hotTracking, c.background), c.drawn) << c.what;
    }
}

}  // namespace
