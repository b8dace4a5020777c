// The CSV options dialog: its defaults, the limit box enabled only with its check box, and the
// options handed back.

#include "reports/uCSVOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// The dialog opens with sighters and statistics on. In these checks SetShotLimit does more than
// set a maximum, so its effect on the check box is tested too.
TEST(CSVOptions, LimitFollowsItsCheckBox) {
  TCsvOptionsDialog dialog;
  dialog.show();
  auto *limit = dialog.findChild<QCheckBox *>(QStringLiteral("cbShotLimit"));
  auto *box = dialog.findChild<QSpinBox *>(QStringLiteral("edtShotLimit"));
  ASSERT_TRUE(limit && box);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("CSV Output Options"));
  EXPECT_TRUE(dialog.GetIsSighters());
  EXPECT_TRUE(dialog.GetIsStatistics());

  limit->setChecked(true);
  // Although the box was ticked just before, the test expects SetShotLimit(10) to untick it and
  // disable the spin box, so the limit reads -1 ("no limit"), with 10 as the new maximum.
  dialog.SetShotLimit(10);
  EXPECT_FALSE(limit->isChecked());
  EXPECT_FALSE(box->isEnabled());
  EXPECT_EQ(dialog.GetShotLimit(), -1);
  EXPECT_EQ(box->maximum(), 10);

  // A real mouse click, so the toggle goes through the dialog's own handling; the spin box then
  // holds 10 and the limit reports it.
  QTest::mouseClick(limit, Qt::LeftButton);
  EXPECT_TRUE(box->isEnabled());
  EXPECT_EQ(dialog.GetShotLimit(), 10);
  box->setValue(3);
  EXPECT_EQ(dialog.GetShotLimit(), 3);

  // With -1 the spin box value falls to 0, but the maximum of 10 from the earlier call stays.
  dialog.SetShotLimit(-1);
  EXPECT_EQ(box->value(), 0);
  EXPECT_EQ(box->maximum(), 10);
}

TEST(CSVOptions, ExecuteHandsBackTheOptionsOrNothing) {
  // Execute blocks in its own modal loop, so the clicks are queued with a zero timer and run once
  // the dialog is the active modal widget.
  QTimer::singleShot(0, [] {
    auto *dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    dialog->findChild<QCheckBox *>(QStringLiteral("cbSighters"))->click();
    dialog->findChild<QCheckBox *>(QStringLiteral("cbShotLimit"))->click();
    dialog->findChild<QSpinBox *>(QStringLiteral("edtShotLimit"))->setValue(3);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
  });
  const std::optional<TCSVOptions> options = TCsvOptionsDialog::Execute(nullptr, 10);
  ASSERT_TRUE(options.has_value());
  EXPECT_FALSE(options->Sighters);
  EXPECT_TRUE(options->Statistics);
  EXPECT_EQ(options->ShotLimit, 3);

  // Escape rejects the dialog, and Execute must then return an empty optional.
  QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
  EXPECT_FALSE(TCsvOptionsDialog::Execute(nullptr, 10).has_value());
}
