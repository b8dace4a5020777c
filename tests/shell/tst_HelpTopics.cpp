/*
 * Checks that HelpLocation turns a context number into folder, page, '#' and anchor, with the '#'
 * kept even when the anchor is empty. Unnamed numbers such as 3999, 5899 and 5950 are expected to
 * land on the page of the named contexts they sit among. hcNone and 12000, which lies outside the
 * table, fall back to index.htm.
 */
#include "shell/uHelpTopics.h"

#include <gtest/gtest.h>

TEST(HelpTopics, ContextNumbersMapToTopicAndAnchor) {
  struct Case {
    int context;
    const char *location;
  };
  const Case cases[] = {
      {hcDatabaseWindow, "H/dboverview.htm#"},
      {hcDatabaseFilter, "H/dbfiltering.htm#"},
      {hcDatabaseForms, "H/index.htm#"},
      {hcRecordShotList, "H/target_overview.htm#shotlist"},
      {hcRecordElevationGraph, "H/target_graphs.htm#"},
      {hcRecordEditorElevation, "H/db_newrecord.htm#elevation"},
      {3999, "H/db_newrecord.htm#"},
      {hcFormEditorName, "H/db_newform.htm#"},
      {hcRangeEditorDistance, "H/db_newrange.htm#range_distance"},
      {5899, "H/db_newrange.htm#"},
      {5950, "H/db_dsciplines.htm#"},
      {hcOptionsMinuteGrid, "H/target_options.htm#general_minutegrid"},
      {hcRecordStatistics, "H/stats_modes.htm#text"},
      {HelpContextOfStat(3), "H/stats_definitions.htm#MHD"},
      {hcRecordStatisticsCopy, "H/stats_modes.htm#text_copy"},
      {hcPlotWindow, "H/plotter_overview.htm#"},
      {hcMoaExplorer, "H/target_moaexplorer.htm#"},
      {hcGrapher, "H/stats_graph.htm#graphics"},
      {hcGrapherItems, "H/stats_definitions.htm#"},
      {hcPlotSheetsRings, "H/target_plotsheets.htm#rings_number"},
      {hcNone, "H/index.htm#"},
      {12000, "H/index.htm#"},
  };
  // Streaming the context number names the case that failed.
  for (const Case &c : cases)
    EXPECT_EQ(HelpLocation(QStringLiteral("H/"), c.context), QString::fromUtf8(c.location)) << c.context;
}
