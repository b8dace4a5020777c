#pragma once

// A condition for the program's queries as SQL text with "?" in place of each value, and the
// values themselves, bound to the statement that runs it: a GUID, a name or a time typed by the
// user never becomes part of the SQL text. Pieces join in the order they are written, and the
// values follow the text.

#include <QString>
#include <QStringList>

#include <utility>

class TSqliteStatement;

class TSqlWhere {
public:
  TSqlWhere() = default;
  // Text without values of its own: "1 = 1", an ORDER BY, or a condition typed as SQL by the user
  // (which must hold no "?" of its own ahead of a bound piece).
  TSqlWhere(const QString &text) : FText(text) {}
  TSqlWhere(const char *text) : FText(QString::fromUtf8(text)) {}
  // Text with a "?" for each value, in order.
  TSqlWhere(QString text, QStringList values) : FText(std::move(text)), FValues(std::move(values)) {}

  // "column = ?" with the value bound.
  static TSqlWhere Equals(const QString &column, const QString &value);
  // "column IN (...)" over the values, bound together as one list however long it is (the engine
  // takes at most 32,766 separate values in a statement).
  static TSqlWhere In(const QString &column, const QStringList &values);

  const QString &Text() const { return FText; }
  const QStringList &Values() const { return FValues; }
  // No condition: empty or blank text.
  bool IsEmpty() const { return FText.trimmed().isEmpty(); }

  // Appends a piece: its text after this text, its values after these values.
  TSqlWhere &operator+=(const TSqlWhere &piece);
  friend TSqlWhere operator+(TSqlWhere left, const TSqlWhere &right) { return left += right; }
  bool operator==(const TSqlWhere &other) const = default;

  // Binds the values to the statement prepared from text that holds this condition, as its first
  // parameters.
  void Bind(TSqliteStatement &statement) const;

private:
  QString FText;
  QStringList FValues;
};
