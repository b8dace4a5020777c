// Statistics in inches from the command line: "--output in" gives the millimetre lengths over 25.4.

#include "CliFixture.h"

#include <QMap>

namespace {

// Turns lines of the form "code<TAB>value" into a map. Lines without a tab are skipped, a repeated
// code keeps its last value, and text that is not a number reads as 0.
QMap<QString, double> StatValues(const QString &out) {
  QMap<QString, double> values;
  for (const QString &line : out.split('\n', Qt::SkipEmptyParts)) {
    const QStringList cells = line.split('\t');
    if (cells.size() >= 2)
      values[cells[0]] = cells[1].toDouble();
  }
  return values;
}

TEST_F(CliTest, StatsInInchesAreMillimetresOver25_4) {
  ASSERT_EQ(RunCli({"--database", Db("a.db"), "generate", "--shooters", "1", "--records", "4", "--seed", "7"}).ExitCode,
            0);
  const QString guid = RunCli({"--database", Db("a.db"), "list"}).Out.split('\n')[1].split('\t')[7];
  const TRun mmRun = RunCli({"--database", Db("a.db"), "stats", guid, "--output", "mm"});
  const TRun inRun = RunCli({"--database", Db("a.db"), "stats", guid, "--output", "in"});
  ASSERT_EQ(inRun.ExitCode, 0) << inRun.Err.toStdString();
  const QMap<QString, double> mm = StatValues(mmRun.Out);
  const QMap<QString, double> in = StatValues(inRun.Out);
  ASSERT_EQ(in.size(), 15);
  // Each length is checked to be above zero first, so that 0 == 0/25.4 cannot pass the check. The
  // tolerance scales with the value, for example 1e-9 × 50.8 for a 50.8 mm spread that should read
  // 2 in.
  for (const char *code : {"SDR", "SDH", "SDV", "MHD", "MVD", "EXS", "EHD", "EVD", "DIA", "MGR"}) {
    SCOPED_TRACE(code);
    EXPECT_GT(mm[code], 0.0);
    EXPECT_NEAR(in[code], mm[code] / 25.4, 1e-9 * mm[code]);
  }
  // CCA and NMS come out the same whichever unit is asked for.
  EXPECT_NEAR(in["CCA"], mm["CCA"], 1e-9);
  EXPECT_EQ(in["NMS"], mm["NMS"]);

  // The precision report speaks inches too, and a word the tool does not know names the choices.
  const TRun precision = RunCli({"--database", Db("a.db"), "stats", guid, "--precision", "--output", "in"});
  ASSERT_EQ(precision.ExitCode, 0) << precision.Err.toStdString();
  const TRun mmPrecision = RunCli({"--database", Db("a.db"), "stats", guid, "--precision", "--output", "mm"});
  // The first section takes the text after the first "SIGMA\t". Its first tab-separated field is
  // the value.
  const double sigmaIn = precision.Out.section("SIGMA\t", 1).section('\t', 0, 0).toDouble();
  const double sigmaMm = mmPrecision.Out.section("SIGMA\t", 1).section('\t', 0, 0).toDouble();
  EXPECT_NEAR(sigmaIn, sigmaMm / 25.4, 1e-9 * sigmaMm);
  // Only the exact words are accepted: "inches" is refused, and the error lists the valid choices.
  const TRun wrong = RunCli({"--database", Db("a.db"), "stats", guid, "--output", "inches"});
  EXPECT_NE(wrong.ExitCode, 0);
  EXPECT_TRUE(wrong.Err.contains("mm, in, minutes or adjusted")) << wrong.Err.toStdString();
}

} // namespace
