#pragma once

// The coordinate box: a small tool window shown while a shot is being moved. The next click on the
// target places the shot; "Cancel" or closing the box ends the move.

#include <QDialog>

class TCoordinatesDialog : public QDialog {
  Q_OBJECT
public:
  explicit TCoordinatesDialog(QWidget *parent = nullptr);

signals:
  // The user cancelled the move (the box closes itself).
  void Cancelled();

protected:
  void closeEvent(QCloseEvent *event) override;
  void reject() override;
};
