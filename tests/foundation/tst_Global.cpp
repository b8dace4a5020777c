#include "foundation/uGlobal.h"

#include <gtest/gtest.h>

TEST(MinuteGridWidth, RoundsToWholeMillimetres) {
  struct Case {
    double yards;
    TMoAMode mode;
    int width;
  };
  const Case cases[] = {{100, mmTrueMinutes, 27}, {100, mmConventionalMinutes, 25}, {300, mmTrueMinutes, 80},
                        {300, mmConventionalMinutes, 76}, {600, mmTrueMinutes, 160}, {600, mmConventionalMinutes, 152}};
  for (const Case &c : cases)
    EXPECT_EQ(GetMinuteGridWidth(YardsToMetres(c.yards) * 1000.0, c.mode), c.width) << c.yards << " yards";
}
