#pragma once

// Sight settings as they are typed: refuses, key by key, a character that can never become part of
// a foresight, windage or elevation text, and accepts a text only when the field's own reading of
// it gives a value. What a field reads (a decimal in the grids, mixed fractions in the record
// editor) stays with the field; this class only knows the characters and the message.

#include <QString>
#include <QValidator>

#include <functional>

enum class TSightField { Foresight, Windage, Elevation };

class TSightTextValidator : public QValidator {
  Q_OBJECT
public:
  // `reads` says whether a whole text gives a value; `fractions` whether "2 1/2" is taken.
  TSightTextValidator(TSightField field, bool fractions, std::function<bool(const QString &)> reads,
                      QObject *parent = nullptr);

  State validate(QString &input, int &pos) const override;

  TSightField Field() const { return FField; }
  // What the field takes, in a sentence shown beside it when a text is refused.
  QString Allowed() const { return AllowedText(FField, FFractions); }
  static QString AllowedText(TSightField field, bool fractions);

private:
  TSightField FField;
  bool FFractions;
  std::function<bool(const QString &)> FReads;
};
