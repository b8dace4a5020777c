/*
 * Runs the GUI tests offscreen inside a fresh sandbox, entered before Qt starts.
 */
#include "support/TestSupport.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv) {
  TestSupport::EnterSandbox();
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
