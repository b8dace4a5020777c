#include "shell/uLongNames.h"

#include "shell/uFieldRefusal.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTabBar>
#include <QToolTip>
#include <QValidator>

#include <algorithm>
#include <functional>

namespace {

// Refuses typing that would take a name beyond the limit. Not a maximum length: that would cut a
// longer name an older database holds as soon as it is shown, and saving would rename the shooter.
// Such a name may be shortened; it may not grow. Only typing counts: the text a window puts in (the
// field has no focus then) and a name the list already holds (picked or completed) go in whole.
class TNameValidator : public QValidator {
public:
  TNameValidator(QLineEdit *edit, std::function<bool(const QString &)> known)
      : QValidator(edit), FEdit(edit), FKnown(std::move(known)), FLast(edit->text()) {
    connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) { FLast = text; });
  }

  State validate(QString &input, int &pos) const override {
    if (input.size() <= MaxNameLength || input.size() <= FLast.size() || !FEdit->hasFocus() ||
        (FKnown && FKnown(input)))
      return Acceptable;
    if (FLast.size() >= MaxNameLength) {
      // Typed at the limit: the text stays as it was.
      pos = std::clamp(int(pos - (input.size() - FLast.size())), 0, int(FLast.size()));
      input = FLast;
    } else {
      // A paste that would pass the limit is cut to it.
      input.truncate(MaxNameLength);
      pos = std::min(pos, int(input.size()));
    }
    ShowRefusal(FEdit, NameLimitMessage());
    return Acceptable;
  }

private:
  QLineEdit *FEdit;
  std::function<bool(const QString &)> FKnown;
  QString FLast;
};

// Shows the whole text of an elided cell as its tooltip.
class TElidedCellTips : public QObject {
public:
  explicit TElidedCellTips(QAbstractItemView *view) : QObject(view), FView(view) {}

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() != QEvent::ToolTip || watched != FView->viewport())
      return false;
    auto *help = static_cast<QHelpEvent *>(event);
    const QModelIndex index = FView->indexAt(help->pos());
    if (!index.isValid() || index.data(Qt::ToolTipRole).isValid())
      return false;
    const QString text = index.data(Qt::DisplayRole).toString();
    // A few pixels of the cell go to its margins.
    const int room = FView->visualRect(index).width() - 8;
    if (text.isEmpty() || FView->fontMetrics().horizontalAdvance(text) <= room)
      return false;
    QToolTip::showText(help->globalPos(), text, FView->viewport(), FView->visualRect(index));
    return true;
  }

private:
  QAbstractItemView *FView;
};

// Shows a tab's whole text as its tooltip when it has none of its own.
class TTabTips : public QObject {
public:
  explicit TTabTips(QTabBar *tabs) : QObject(tabs), FTabs(tabs) {}

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() != QEvent::ToolTip || watched != FTabs)
      return false;
    auto *help = static_cast<QHelpEvent *>(event);
    const int tab = FTabs->tabAt(help->pos());
    if (tab < 0 || !FTabs->tabToolTip(tab).isEmpty())
      return false;
    QToolTip::showText(help->globalPos(), FTabs->tabText(tab), FTabs, FTabs->tabRect(tab));
    return true;
  }

private:
  QTabBar *FTabs;
};

} // namespace

QString NameLimitMessage() { return QStringLiteral("A name can be at most %1 characters long.").arg(MaxNameLength); }

void LimitNameLength(QLineEdit *edit) { edit->setValidator(new TNameValidator(edit, {})); }

void KeepComboNarrow(QComboBox *combo, int characters) {
  combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  combo->setMinimumContentsLength(characters);
  combo->view()->setTextElideMode(Qt::ElideRight);
  if (combo->lineEdit())
    combo->lineEdit()->setValidator(new TNameValidator(
        combo->lineEdit(), [combo](const QString &text) { return combo->findText(text, Qt::MatchExactly) >= 0; }));
  const QString hint = combo->toolTip();
  const auto update = [combo, hint] {
    const QString text = combo->currentText();
    const bool cut = text.size() > combo->minimumContentsLength();
    combo->setToolTip(cut ? (hint.isEmpty() ? text : hint + QStringLiteral("\n") + text) : hint);
  };
  QObject::connect(combo, &QComboBox::currentTextChanged, combo, update);
  // Each item's whole text as its tooltip in the list.
  QAbstractItemModel *model = combo->model();
  const auto tips = [combo](int first, int last) {
    for (int row = first; row <= last; ++row)
      combo->setItemData(row, combo->itemText(row), Qt::ToolTipRole);
  };
  QObject::connect(model, &QAbstractItemModel::rowsInserted, combo,
                   [tips](const QModelIndex &, int first, int last) { tips(first, last); });
  tips(0, combo->count() - 1);
}

void ShowElidedCellTexts(QAbstractItemView *view) {
  view->setTextElideMode(Qt::ElideRight);
  view->viewport()->installEventFilter(new TElidedCellTips(view));
}

void ElideTabTexts(QTabBar *tabs) {
  tabs->setElideMode(Qt::ElideRight);
  tabs->setUsesScrollButtons(true);
  tabs->installEventFilter(new TTabTips(tabs));
}
