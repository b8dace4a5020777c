#include "shell/uHelpTopics.h"

#include <gtest/gtest.h>

TEST(HelpTopics, ContextNumbersMapToTopicAndAnchor) {
  struct Case {
    int context;
    const char *location;
  };
  const Case cases[] = {
      {1000, "H/dboverview.htm#"},
      {1020, "H/dbfiltering.htm#"},
      {1050, "H/index.htm#"},
      {2030, "H/target_overview.htm#shotlist"},
      {2010, "H/target_graphs.htm#"},
      {3080, "H/db_newrecord.htm#elevation"},
      {3999, "H/db_newrecord.htm#"},
      {4010, "H/db_newform.htm#"},
      {5020, "H/db_newrange.htm#range_distance"},
      {5899, "H/db_newrange.htm#"},
      {5950, "H/db_dsciplines.htm#"},
      {6070, "H/target_options.htm#general_minutegrid"},
      {7000, "H/stats_modes.htm#text"},
      {7040, "H/stats_definitions.htm#MHD"},
      {7160, "H/stats_modes.htm#text_copy"},
      {8000, "H/plotter_overview.htm#"},
      {9000, "H/target_moaexplorer.htm#"},
      {10000, "H/stats_graph.htm#graphics"},
      {10010, "H/stats_definitions.htm#"},
      {11050, "H/target_plotsheets.htm#rings_number"},
      {0, "H/index.htm#"},
      {12000, "H/index.htm#"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(HelpLocation(QStringLiteral("H/"), c.context), QString::fromUtf8(c.location)) << c.context;
}
