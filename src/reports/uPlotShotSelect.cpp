/*
 * Lets the user choose which shots are plotted: a selection type picked by radio buttons (shot
 * number, sequence or all shots) and a checkable list of the lines that type offers. FSelection is
 * the confirmed selection and FWorking the copy being edited; Execute and SetRecordset reset
 * FWorking from FSelection, and only Confirm copies it back. Checks are changed in the list widget
 * and copied into FWorking by CopyChecks, with FCalculated telling whether the two agree. An event
 * filter on the list's viewport turns clicks and drags into toggles.
 */
#include "reports/uPlotShotSelect.h"

#include "shell/uDialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Item roles for the caption and the value, stored apart from the display text so the delegate can
// place them separately.
constexpr int cCaptionRole = Qt::UserRole;
constexpr int cValueRole = Qt::UserRole + 1;
// The value's right edge, from the start of the line's text.
constexpr int cValueRight = 84;

// The label at the left and the value right-aligned a fixed distance in, so that the numbers line
// up in a column.
class TSelectionDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    // The display text is cleared from a copy of the option, so the style draws the background,
    // check box and focus but no text; the caption and value are drawn below.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.text.clear();
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    painter->save();
    // The pen follows the palette: the disabled group when the list is disabled, and the
    // highlighted-text colour for a selected item.
    painter->setPen(opt.palette.color(opt.state & QStyle::State_Enabled ? QPalette::Active : QPalette::Disabled,
                                      opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, index.data(cCaptionRole).toString());
    // The value is right-aligned in a box cValueRight wide from the text's left edge, so values
    // line up in a column as long as no caption reaches them.
    painter->drawText(QRect(text.left(), text.top(), cValueRight, text.height()), Qt::AlignRight | Qt::AlignVCenter,
                      index.data(cValueRole).toString());
    painter->restore();
  }
};

} // namespace

TPlotShotSelectDialog::TPlotShotSelectDialog(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmPlotShotSelect"));
  setWindowTitle(QStringLiteral("Select Shots"));
  auto *layout = new QVBoxLayout(this);

  FTypes = new QButtonGroup(this);
  const std::pair<TPlotSelectionType, QString> types[] = {{pstNumber, QStringLiteral("Shot Number")},
                                                          {pstSequence, QStringLiteral("Shot Sequence")},
                                                          {pstAll, QStringLiteral("All Shots")}};
  // Indexed by the type's value, as are the button ids.
  const char *names[] = {"rbNumber", "rbSequence", "rbAll"};
  for (const auto &[type, caption] : types) {
    auto *button = new QRadioButton(caption, this);
    button->setObjectName(QString::fromLatin1(names[type]));
    // The button's id is the type, which TypeChosen casts back.
    FTypes->addButton(button, type);
    layout->addWidget(button);
  }
  FTypes->button(pstAll)->setChecked(true);
  connect(FTypes, &QButtonGroup::idClicked, this, &TPlotShotSelectDialog::TypeChosen);

  FList = new QListWidget(this);
  FList->setObjectName(QStringLiteral("lbSelection"));
  FList->setItemDelegate(new TSelectionDelegate(FList));
  FList->setSelectionMode(QAbstractItemView::NoSelection);
  // Mouse events over the list are delivered to its viewport, so the filter goes there.
  FList->viewport()->installEventFilter(this);
  FList->setMinimumHeight(220);
  layout->addWidget(FList);

  FSelectAll = new QPushButton(QStringLiteral("Select All"), this);
  FSelectAll->setObjectName(QStringLiteral("btnSelectAll"));
  connect(FSelectAll, &QPushButton::clicked, this, &TPlotShotSelectDialog::SelectAll);
  auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_A), this);
  connect(shortcut, &QShortcut::activated, this, &TPlotShotSelectDialog::SelectAll);

  auto *buttons = new QDialogButtonBox(this);
  QPushButton *ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("btnOK"));
  ok->setDefault(true);
  QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  connect(ok, &QPushButton::clicked, this, &TPlotShotSelectDialog::Confirm);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto *bottom = new QHBoxLayout;
  bottom->addWidget(FSelectAll);
  bottom->addStretch();
  bottom->addWidget(buttons);
  layout->addLayout(bottom);
  FillList();
}

void TPlotShotSelectDialog::SetRecordset(const TProviderDetailsSql *records) {
  FRecordset = records;
  if (records) {
    // The maxima are updated from the records first; FWorking is then reset from the confirmed
    // selection, dropping unconfirmed edits.
    FSelection.UpdateMaxima(*records);
    FWorking = FSelection;
    FillList();
  }
}

bool TPlotShotSelectDialog::Execute() {
  FWorking = FSelection;
  // setChecked does not emit idClicked, so FillList is called directly afterwards.
  FTypes->button(FWorking.SelectionType())->setChecked(true);
  FillList();
  return exec() == QDialog::Accepted;
}

void TPlotShotSelectDialog::TypeChosen(int type) {
  // The list is rebuilt from FWorking, so toggles not yet copied by CopyChecks are not carried
  // over.
  FWorking.SetSelectionType(static_cast<TPlotSelectionType>(type));
  FillList();
}

void TPlotShotSelectDialog::FillList() {
  FList->clear();
  for (const TPlotSelection &line : FWorking.Lines()) {
    auto *item = new QListWidgetItem(line.Text(), FList);
    item->setData(cCaptionRole, line.Caption);
    item->setData(cValueRole, line.Value);
    // User-checkable, so the check box itself shows the state that CopyChecks reads.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(line.Selected ? Qt::Checked : Qt::Unchecked);
  }
  // With all shots chosen, the list and Select All are disabled, and the event filter ignores the
  // disabled list.
  const bool all = FWorking.SelectionType() == pstAll;
  FList->setEnabled(!all);
  FSelectAll->setEnabled(!all);
  FCalculated = true;
}

void TPlotShotSelectDialog::ToggleRow(int row) {
  QListWidgetItem *item = FList->item(row);
  if (!item)
    return;
  item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  // Only the widget changes; FCalculated stays false until CopyChecks copies the checks into
  // FWorking.
  FCalculated = false;
}

void TPlotShotSelectDialog::SelectAll() {
  // Needed because the Ctrl+A shortcut still fires while the Select All button is disabled.
  if (FWorking.SelectionType() == pstAll)
    return;
  for (int i = 0; i < FList->count(); ++i)
    FList->item(i)->setCheckState(Qt::Checked);
  FCalculated = false;
}

void TPlotShotSelectDialog::CopyChecks() {
  for (int i = 0; i < FList->count(); ++i)
    FWorking.SetSelected(i, FList->item(i)->checkState() == Qt::Checked);
  FCalculated = true;
}

bool TPlotShotSelectDialog::eventFilter(QObject *watched, QEvent *event) {
  // A click toggles a line; dragging on with the button held toggles each further line entered.
  // The check box itself toggles through the list's own handling.
  if (watched == FList->viewport() && FList->isEnabled()) {
    if (event->type() == QEvent::MouseButtonPress) {
      const auto *mouse = static_cast<QMouseEvent *>(event);
      if (mouse->button() == Qt::LeftButton) {
        // A click below the last item gives row -1, which ToggleRow ignores; the press is consumed
        // so the list does not act on it too.
        const int row = FList->indexAt(mouse->position().toPoint()).row();
        FIsSelecting = true;
        FCurrentSelection = row;
        ToggleRow(row);
        return true;
      }
    } else if (event->type() == QEvent::MouseMove && FIsSelecting) {
      const int row = FList->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint()).row();
      // Only entering a new row toggles it: pressing on row 2, moving to 3 and back to 2 toggles
      // 2, then 3, then 2 again.
      if (row >= 0 && row != FCurrentSelection) {
        FCurrentSelection = row;
        ToggleRow(row);
      }
      return true;
    } else if (event->type() == QEvent::MouseButtonRelease && FIsSelecting) {
      FIsSelecting = false;
      FCurrentSelection = -1;
      return true;
    } else if (event->type() == QEvent::MouseButtonDblClick) {
      // Double clicks are swallowed so the list does not act on them.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TPlotShotSelectDialog::Confirm() {
  CopyChecks();
  // An empty selection is allowed only after confirmation; answering no keeps the dialog open.
  if (FWorking.SelectionType() != pstAll && !FWorking.AnySelected()) {
    const TDialogResult answer = TDialogs::Message(
        this, QStringLiteral("Shot Selection - Nothing Selected"),
        QStringLiteral("You have not selected any shots to display. Are you sure you wish to continue?"), QString(),
        diQuestion, dbYesNo);
    if (answer != drYes)
      return;
  }
  // The only place the edited selection replaces the confirmed one.
  FSelection = FWorking;
  accept();
}
