#pragma once

// The coordinate box: a small tool window shown beside the target while a shot is being moved.
// The next click on the target places the shot, or a position typed into the box (as the record
// window's position field takes it) and Enter; "Cancel" or closing the box ends the move.

#include <QDialog>

class QLabel;
class QLineEdit;

class TCoordinatesDialog : public QDialog {
  Q_OBJECT
public:
  explicit TCoordinatesDialog(QWidget *parent = nullptr);

  QLineEdit *PositionEdit() const { return FPosition; }
  // Why the typed position was refused (empty hides it).
  void SetMessage(const QString &message);
  QString Message() const;

signals:
  // The user cancelled the move (the box closes itself).
  void Cancelled();
  // Enter in the position field.
  void PositionTyped(const QString &text);

protected:
  void closeEvent(QCloseEvent *event) override;
  void reject() override;

private:
  QLineEdit *FPosition = nullptr;
  QLabel *FMessage = nullptr;
};
