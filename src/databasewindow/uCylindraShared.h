#pragma once

// What the source files of the database window share: the fixed texts several of them show, the
// codes of the category nodes, small action helpers and the guard that shows a failed action.

#include "shell/uAppManager.h"
#include "databasewindow/uCylindra.h"
#include "shell/uDialogs.h"
#include "foundation/uErrors.h"
#include "interchange/uRecordClipboard.h"
#include "statistics/uStatistics.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QMimeData>
#include <QString>

namespace CylindraShared {

// Opening this many records at once asks first.
constexpr int OpenQuestionThreshold = 10;

inline const QString MessageComputing = QStringLiteral("Computing statistics\u2026");
inline const QString MessageSelectCategory = QStringLiteral("Select a Form, Range or Shooter to view records");

// The program's own clipboard format (records as an interchange document).
inline const QString &ClipboardFormat = RecordClipboardFormat;

// What a tree node carries: the provider item of a form, shooter or range.
constexpr int NodeItemRole = Qt::UserRole;

// The selection codes of the three category nodes, as the statistics task knows them.
enum TStatisticsSelection : int { ssForm = 0, ssRange = 1, ssShooter = 2 };

inline TStatisticsKind KindOfSelection(int selection) {
  switch (selection) {
  case ssForm:
    return skForm;
  case ssRange:
    return skRange;
  default:
    return skShooter;
  }
}

inline QAction *NewAction(QObject *parent, const QString &objectName, const QString &caption) {
  auto *action = new QAction(caption, parent);
  action->setObjectName(objectName);
  return action;
}

inline void MakeDefault(QAction *action) {
  QFont font = action->font();
  font.setBold(true);
  action->setFont(font);
}

inline bool ClipboardHasOurData() {
  const QMimeData *data = QApplication::clipboard()->mimeData();
  return data && data->hasFormat(ClipboardFormat);
}

} // namespace CylindraShared

template <class F> bool TCylindra::Guarded(F &&action) {
  try {
    action();
    return true;
  } catch (const EVantoroError &error) {
    TDialogs::Error(this, TAppManager::ApplicationTitle(), error.Message(), QString());
    return false;
  }
}
