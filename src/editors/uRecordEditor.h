#pragma once

// "Record Editor": creates a record or changes its shooter, range, form, date, sight settings,
// comment and attributes. The caller commits the recordset after OK; the attributes and a newly
// typed shooter are written by the editor itself before it closes.

#include "persistence/uNewCardProposal.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimeEdit;
class QToolButton;
class TProviderDetailsSql;
class TShootDetails;
class TShootSqlDatabase;
class TTagDelegate;

// A pair of arrow buttons holding a position between a minimum and a maximum (an up-down control
// without a text of its own: the text is its buddy edit's).
class TUpDown : public QWidget {
  Q_OBJECT
public:
  explicit TUpDown(QWidget *parent = nullptr);

  int Position() const { return FPosition; }
  // Clamped to the range; tells PositionChanged when the position changes.
  void SetPosition(int value);
  // Sets the position without telling anyone.
  void SetPositionSilently(int value);
  int Minimum() const { return FMinimum; }
  int Maximum() const { return FMaximum; }
  void SetRange(int minimum, int maximum);
  // One step up (positive) or down (negative); a step past either end is refused.
  void Step(int steps);

signals:
  void PositionChanged(int position);

private:
  QToolButton *FUp;
  QToolButton *FDown;
  int FPosition = 0;
  int FMinimum = 0;
  int FMaximum = 100;
};

// One attribute of the grid: name and value.
using TTagPair = std::pair<QString, QString>;
using TTagPairs = std::vector<TTagPair>;

// Merges the default attributes (name=value lines) into the list: a default whose name is already
// there (letter case ignored) only fills an empty value; any other default is appended. Existing
// values are never overwritten.
void AddDefaultTags(TTagPairs &tags, const QStringList &defaults);

class TRecordEditorDialog : public QDialog {
  Q_OBJECT
public:
  // Lists the shooters, ranges and forms of `database` (null: the process-wide database).
  explicit TRecordEditorDialog(QWidget *parent = nullptr, TShootSqlDatabase *database = nullptr);
  ~TRecordEditorDialog() override;

  // Binds the editor to the recordset (not owned) and its record at `index`, or to a new record when
  // `index` is negative or names no item. A null recordset raises EVantoroError.
  void SetDetails(TProviderDetailsSql *recordset, int index);
  // The discipline dialog changed the database's ranges or forms: the caller reloads its lists.
  bool MustReload() const { return FMustReload; }
  // After OK: the position of the record in the recordset and its GUID text (a new record is
  // appended to the recordset).
  int RecordIndex() const { return FIndex; }
  QString RecordGuid() const;

  // For a new record: selects the shooter, range and form of the card added last, each replaced by
  // the one in `chosen` where given, and fills in the sights of that shooter's latest card at that
  // range. While the sights stay as proposed, choosing another shooter or range proposes theirs.
  void ProposeNewCard(const TNewCardKeys &chosen = {});

  // Shows the editor modally for the record at `index` (negative: a new record, proposed as
  // ProposeNewCard does with `chosen`); true after OK, when the caller commits the recordset.
  static bool Execute(QWidget *parent, TProviderDetailsSql &recordset, int index, bool *mustReload = nullptr,
                      QString *recordGuid = nullptr, const TNewCardKeys &chosen = {});

public slots:
  // The "OK" steps: the dialog closes only when all of them succeed.
  void accept() override;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void CreateControls();
  QGroupBox *CreateRecordGroup();
  QGroupBox *CreateRangeGroup();
  QGroupBox *CreateFormGroup();
  QGroupBox *CreateSightGroup();
  QGroupBox *CreateTagsGroup();
  QHBoxLayout *CreateButtons();
  void FillLists();
  void FillRangeLabel();
  void FillFormLabels();
  void WindageChanged();
  void ElevationChanged();
  void ForesightTextChanged();
  void ForesightPositionChanged(int position);
  // The grid from the record's attributes (none for a new record), merged with the default ones and
  // sorted by name, with one empty row at the end.
  void RebuildTags(const TTagPairs &recordTags, bool mergeDefaults, bool sort);
  void WriteTagRows(const TTagPairs &tags);
  void EnsureEmptyLastRow();
  // Ends the grid's current edit, if any, as if the user had left the cell.
  void EndTagEdit();
  // After the edit of a cell: drops a row left empty, appends one after a new name in the last row.
  void TagEditEnded(int row, int column);
  bool ValidateSettings();
  // The sight texts as they stand, to tell whether the user has changed the proposed ones.
  QStringList SightTexts() const;
  // The sights of the chosen shooter's latest card at the chosen range, while the sights are still
  // the proposed ones.
  void ProposeSights();
  void ShowMessage(const QString &text, QWidget *focus);

  TShootSqlDatabase *FDatabase;
  TProviderDetailsSql *FRecordset = nullptr;
  TShootDetails *FDetails = nullptr;
  int FIndex = -1;
  bool FUpdatingForesight = false;
  bool FMustReload = false;
  // The sight texts last proposed; empty when nothing was proposed.
  QStringList FProposedSights;

  QComboBox *cmbShooter = nullptr;
  QLineEdit *edtComment = nullptr;
  QDateEdit *dtpRecordDate = nullptr;
  QTimeEdit *dtpRecordTime = nullptr;
  QComboBox *cmbRange = nullptr;
  QLabel *lblRangeDistance = nullptr;
  QComboBox *cmbForm = nullptr;
  QLabel *lblFormSighters = nullptr;
  QLabel *lblFormShots = nullptr;
  QLineEdit *edtForesight = nullptr;
  TUpDown *udForesight = nullptr;
  QLineEdit *edtWindage = nullptr;
  QLabel *lblWindage = nullptr;
  QLineEdit *edtElevation = nullptr;
  QLabel *lblElevation = nullptr;
  QTableWidget *sgTags = nullptr;
  TTagDelegate *FTagDelegate = nullptr;
  QPushButton *btnDefaults = nullptr;
  QPushButton *btnDisciplines = nullptr;
  QPushButton *btnOK = nullptr;
  QPushButton *btnCancel = nullptr;
};
