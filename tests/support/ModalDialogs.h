#pragma once

// Answering a modal dialog that a command opens, for tests that drive the real windows.

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace TestSupport {

// Once the next modal dialog is up, `fill` sets its controls and then its "OK" (a button named
// btnOK, or the dialog's own accept) is pressed.
inline void AnswerNextDialog(std::function<void(QDialog &)> fill) {
  QTimer::singleShot(0, [fill = std::move(fill)] {
    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    fill(*dialog);
    if (auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("btnOK")))
      ok->click();
    else
      dialog->accept();
  });
}

} // namespace TestSupport
