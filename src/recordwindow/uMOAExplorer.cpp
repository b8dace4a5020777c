/*
 * Keeps one minute-of-angle tool window for the whole program, held in a function-local QPointer
 * that turns null once the window deletes itself on close. The constructor lists the database's
 * visible, undeleted ranges in a drop-down in natural name order, with FRangeItems holding the
 * matching range at each index. Choosing an entry or calling SetRange fills the grid and refits
 * the height. On close the position goes to the local settings, where the next explorer reads it
 * as its start position.
 */
#include "recordwindow/uMOAExplorer.h"

#include "foundation/NaturalSort.h"
#include "foundation/uErrors.h"
#include "foundation/uSettings.h"
#include "model/uDataTypes.h"
#include "persistence/uProviderBase.h"
#include "persistence/uSqlDatabase.h"
#include "shell/uHelpTopics.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Where the explorer opens the first time.
constexpr int DesignedLeft = 120;
constexpr int DesignedTop = 120;
constexpr int DesignedWidth = 220;
// Fixed height of every grid row, which FitHeight uses to size the window.
constexpr int RowHeight = 18;
// The fewest rows the window can be shrunk to.
constexpr int LeastRows = 3;

const QString Global = QStringLiteral("Global");

QPointer<TMOAExplorer> &Instance() {
  // QPointer turns null when the explorer is deleted, which WA_DeleteOnClose does on close.
  static QPointer<TMOAExplorer> instance;
  return instance;
}
} // namespace

TMOAExplorer::TMOAExplorer(TShootSqlDatabase &database, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), FDatabase(database),
      FSettings(ProgramSettings().LocalSettings(QStringLiteral("TMOAExplorer"))) {
  setObjectName(QStringLiteral("TMOAExplorer"));
  setWindowTitle(QStringLiteral("MoA Explorer"));
  setAttribute(Qt::WA_DeleteOnClose);
  SetHelpContext(this, hcMoaExplorer);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  FTopPanel = new QWidget(this);
  auto *top = new QHBoxLayout(FTopPanel);
  top->setContentsMargins(2, 2, 2, 2);
  auto *label = new QLabel(QStringLiteral("Range:"), FTopPanel);
  FRanges = new QComboBox(FTopPanel);
  FRanges->setObjectName(QStringLiteral("cmbRange"));
  label->setBuddy(FRanges);
  top->addWidget(label);
  top->addWidget(FRanges, 1);
  layout->addWidget(FTopPanel);
  FGrid = new QTableWidget(0, 2, this);
  FGrid->setObjectName(QStringLiteral("sgMOAList"));
  SetHelpContext(FGrid, hcMoaExplorer);
  FGrid->setHorizontalHeaderLabels({QStringLiteral("Ring No."), QStringLiteral("Minute of Angle")});
  FGrid->verticalHeader()->hide();
  FGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  FGrid->verticalHeader()->setDefaultSectionSize(RowHeight);
  FGrid->horizontalHeader()->setStretchLastSection(true);
  FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FGrid->setSelectionMode(QAbstractItemView::NoSelection);
  // The grid only shows; the keyboard stays with the drop-down.
  FGrid->setFocusPolicy(Qt::NoFocus);
  setFocusProxy(FRanges);
  layout->addWidget(FGrid, 1);

  // The visible ranges in natural order of their names.
  QStringList names;
  std::vector<std::pair<QString, const TRange *>> ranges;
  // Ranges() may return null, which leaves the list empty.
  if (TProviderRange *provider = FDatabase.Ranges())
    for (int i = 0; i < provider->Count(); ++i)
      if (!provider->ItemAt(i)->Deleted() && !provider->Data(i)->IsHidden())
        ranges.emplace_back(provider->Data(i)->Name(), provider->Data(i));
  for (const auto &entry : ranges)
    names.append(entry.first);
  StringsSortNat(names);
  // Each name takes the first remaining range with that name and removes it, so two ranges of one
  // name still map to two distinct entries, in their collected order.
  for (const QString &name : names) {
    const auto found =
        std::find_if(ranges.begin(), ranges.end(), [&name](const auto &entry) { return entry.first == name; });
    FRangeItems.push_back(found->second);
    FRanges->addItem(name);
    ranges.erase(found);
  }
  // Connected only after the list is filled, so the index change from the first addItem does not
  // run SetRange; the first range is set explicitly below.
  connect(FRanges, &QComboBox::currentIndexChanged, this, &TMOAExplorer::RangeChosen);

  setFixedWidth(DesignedWidth);
  move(FSettings.ReadInteger(Global, QStringLiteral("MOAExplorerX"), DesignedLeft),
       FSettings.ReadInteger(Global, QStringLiteral("MOAExplorerY"), DesignedTop));
  if (!FRangeItems.empty())
    SetRange(*FRangeItems.front());
  else
    FitHeight();
}

TMOAExplorer::~TMOAExplorer() = default;

void TMOAExplorer::RangeChosen(int index) {
  // Guards against -1, which QComboBox reports when it has no current item.
  if (index >= 0 && index < int(FRangeItems.size()))
    SetRange(*FRangeItems[std::size_t(index)]);
}

void TMOAExplorer::SetRange(const TRange &range) {
  const TRangeRings &rings = range.Rings();
  FGrid->setRowCount(rings.Count());
  for (int i = 0; i < rings.Count(); ++i) {
    const TSubtendedAngleString text =
        rings.Items(i)->Angle().ToSAString(samMinutes, sapCartesian, sarQuarters, sauDisplacement);
    auto *number = new QTableWidgetItem(QString::number(i + 1));
    number->setTextAlignment(Qt::AlignCenter);
    FGrid->setItem(i, 0, number);
    auto *angle = new QTableWidgetItem(text.X);
    angle->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FGrid->setItem(i, 1, angle);
  }
  for (std::size_t i = 0; i < FRangeItems.size(); ++i)
    if (FRangeItems[i] == &range || FRangeItems[i]->Guid() == range.Guid()) {
      // Blocked so that the index change does not call RangeChosen and, through it, SetRange
      // again.
      const QSignalBlocker block(FRanges);
      FRanges->setCurrentIndex(int(i));
    }
  FitHeight();
}

void TMOAExplorer::FitHeight() {
  // Only the height may change: from three rows to every row of the range.
  const int chrome = FTopPanel->sizeHint().height() + FGrid->horizontalHeader()->sizeHint().height() +
                     2 * FGrid->frameWidth() + layout()->contentsMargins().top() +
                     layout()->contentsMargins().bottom() + layout()->spacing() + 4;
  const int rows = FGrid->rowCount();
  const int least = chrome + LeastRows * RowHeight;
  // Example: with chrome 60 and 10 rings, least is 60 + 3*18 = 114 and most is 60 + 10*18 = 240;
  // with 2 rings, most stays at 114.
  const int most = std::max(least, chrome + rows * RowHeight);
  setMinimumHeight(least);
  setMaximumHeight(most);
  // Opens at full height; the user may shrink it to three rows, after which the grid scrolls.
  resize(DesignedWidth, most);
}

void TMOAExplorer::closeEvent(QCloseEvent *event) {
  // Writes the position only once, even if closeEvent runs again.
  if (!FPositionSaved) {
    FPositionSaved = true;
    FSettings.WriteInteger(Global, QStringLiteral("MOAExplorerX"), pos().x());
    FSettings.WriteInteger(Global, QStringLiteral("MOAExplorerY"), pos().y());
    try {
      FSettings.UpdateFile();
    } catch (const EVantoroError &) {
      // The position is kept in memory; a settings file that cannot be written costs only that.
    }
  }
  // From here on the next open creates a new explorer.
  if (Instance() == this)
    Instance().clear();
  QWidget::closeEvent(event);
}

TMOAExplorer *TMOAExplorer::CreateMOAExplorer(TShootSqlDatabase &database) {
  // The database is used only when a new explorer is made; while one is open, that one is returned
  // as it is.
  if (!Instance()) {
    Instance() = new TMOAExplorer(database);
    Instance()->show();
  }
  return Instance();
}

void TMOAExplorer::FreeMOAExplorer() {
  if (Instance()) {
    TMOAExplorer *explorer = Instance();
    // Cleared before close, so closeEvent's own instance check finds nothing left to clear.
    Instance().clear();
    explorer->close();
  }
}

bool TMOAExplorer::IsMOAExplorer() { return !Instance().isNull(); }

TMOAExplorer *TMOAExplorer::MOAExplorer() { return Instance(); }
