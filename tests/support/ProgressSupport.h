#pragma once

// For tests of long work under the progress window: clicking its Cancel as soon as it shows.

#include "interchange/uProgress.h"

#include <QPushButton>
#include <QTimer>

namespace TestSupport {

// Clicks Cancel of `owner`'s progress window once, as soon as the window shows.
inline void CancelProgressWhenShown(QWidget &owner) {
  auto *timer = new QTimer(&owner);
  timer->setInterval(0);
  QObject::connect(timer, &QTimer::timeout, &owner, [timer, &owner] {
    auto *progress = owner.findChild<TProgressDialog *>(QStringLiteral("frmProgress"));
    if (!progress || !progress->isVisible())
      return;
    timer->stop();
    timer->deleteLater();
    progress->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
  });
  timer->start();
}

} // namespace TestSupport
