#pragma once

// The base of the record window's sight spin boxes: a key the box's validate() refuses shows, beside
// the box, what the box takes; a text left unfinished ("-", "1.") is put back to the last text the
// box took as a whole, with the same message, instead of being read as 0.

#include <QAbstractSpinBox>
#include <QString>

class TSightSpinBox : public QAbstractSpinBox {
  Q_OBJECT
public:
  explicit TSightSpinBox(QWidget *parent = nullptr);

  // What the box takes, in a sentence; empty when it takes any text.
  virtual QString AllowedText() const = 0;

  void fixup(QString &input) const override;

protected:
  // The text to put back when editing ends on an unfinished one.
  void SetLastGoodText(const QString &text) { FLastGoodText = text; }

private:
  QString FLastGoodText;
};
