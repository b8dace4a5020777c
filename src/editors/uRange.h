#pragma once

// The range editor: name, distance and unit of a range, the size of its card, its scoring rings
// with their scores and colours, the score of the rest of the card and its discipline, with a live
// preview. On OK it writes into the database's ranges collection (a new range is added there); the
// caller commits.

#include "editors/uRangeInput.h"
#include "model/uDataTypes.h"

#include <QColor>
#include <QDialog>
#include <QPixmap>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;
class TRangeScorePanel;
class TShootSqlDatabase;
class TTargetPainter;

class TRangeEditorDialog : public QDialog {
  Q_OBJECT

public:
  // The columns of the rings grid.
  enum TRingColumn : int { rcNumber, rcRadius, rcScore, rcRingColour, rcBorderColour, rcCount };

  // Without a database, the program's own.
  explicit TRangeEditorDialog(QWidget *parent = nullptr, TShootSqlDatabase *database = nullptr);
  ~TRangeEditorDialog() override;

  // Loads a range of the database's ranges collection; without it the dialog creates a new range
  // on OK.
  void SetRange(TRange *range);
  // The range edited or created; null before a successful OK of a new range.
  TRange *Range() const { return FRange; }
  // The discipline dialog was confirmed: the caller reloads its range lists.
  bool MustReload() const { return FMustReload; }

  // Edits the range (null: a new one) and returns the range written, or null when the user cancels.
  // `mustReload` receives MustReload, also after Cancel.
  static TRange *Execute(QWidget *parent, TRange *range = nullptr, TShootSqlDatabase *database = nullptr,
                         bool *mustReload = nullptr);

  // Where the colour dialogs come from: the standard colour dialog unless a test replaces it. No value
  // means the user cancelled.
  using TColourChooser = std::function<std::optional<QColor>(QWidget *parent, const QColor &initial)>;
  static void SetColourChooser(TColourChooser chooser);

  // What the dialog holds, as texts.
  TRangeInput Input() const;
  void accept() override;

protected:
  // Whether the range is one of the program's built-in ranges, which the editor warns about.
  virtual bool IsBuiltInRange(const TRange &range) const;
  void showEvent(QShowEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  QWidget *CreateRangeGroup();
  QWidget *CreateTargetGroup();
  QWidget *CreateRingsGroup();
  QWidget *CreatePreviewGroup();
  QWidget *CreateDisciplineGroup();
  QWidget *CreateDefScoreGroup();
  void CreateBuiltInWarning();

  void LoadGroups(const QString &select);
  void ShowInput(const TRangeInput &input);
  void AddRingRow(const TRangeInputRing &ring);
  void SetRingColourCell(int row, int column, const QString &text);
  void UpdatePreview();

  void RingCellClicked(int row, int column);
  void ChooseColour(int row, int column);
  void OpenScorePanel(int editing, QPoint position);
  void ScorePanelChanged();
  void ScorePanelClosed();
  void CloseScorePanel();

  void AddClick();
  void RemoveClick();
  void ClearClick();
  void DisciplinesClick();
  void ShowBuiltInWarning();
  void BuiltInYes();

  bool eventFilter(QObject *watched, QEvent *event) override;

  static constexpr int ScoreEditingNone = -2;
  static constexpr int ScoreEditingDefault = -1;

  TShootSqlDatabase &FDatabase;
  TRange *FRange = nullptr;
  TRingScore FDefScore;
  // One score per grid row, in step with the rows.
  std::vector<TRingScore> FRingScores;
  // What the score panel edits: a ring row, ScoreEditingDefault or ScoreEditingNone.
  int FScoreEditing = ScoreEditingNone;
  bool FFirstActivate = true;
  bool FMustReload = false;
  QPixmap FOverlay;
  TRange FPreviewRange;
  std::unique_ptr<TTargetPainter> Painter;

  QWidget *FContent = nullptr;
  QLineEdit *edtName = nullptr;
  QLineEdit *edtDistance = nullptr;
  QComboBox *cmbMeasurement = nullptr;
  QLineEdit *edtWidth = nullptr;
  QLineEdit *edtHeight = nullptr;
  QTableWidget *StringGrid = nullptr;
  QPushButton *btnAdd = nullptr;
  QPushButton *btnRemove = nullptr;
  QPushButton *btnClear = nullptr;
  QLabel *imgPreview = nullptr;
  QComboBox *cmbGroup = nullptr;
  QLineEdit *edtDefScore = nullptr;
  QPushButton *btnDefScore = nullptr;
  QPushButton *btnDisciplines = nullptr;
  QPushButton *btnOK = nullptr;
  TRangeScorePanel *FScorePanel = nullptr;
  QLabel *FCover = nullptr;
  QFrame *pnlBuiltInWarning = nullptr;
  QPushButton *btnWarningYes = nullptr;
  QPushButton *btnWarningNo = nullptr;
};
