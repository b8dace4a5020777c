#include "persistence/uSqlWhere.h"

#include "persistence/uSqlite.h"

#include <QJsonArray>
#include <QJsonDocument>

TSqlWhere TSqlWhere::Equals(const QString &column, const QString &value) {
  TSqlWhere where(column + QStringLiteral(" = ?"));
  where.FValues.append(value);
  return where;
}

TSqlWhere TSqlWhere::In(const QString &column, const QStringList &values) {
  // One value for the whole list, read back by the engine's JSON table function: a list of 50,000
  // record GUIDs stays one parameter, and the engine looks the column up by its index just as for
  // a list written out.
  TSqlWhere where(column + QStringLiteral(" IN (SELECT value FROM json_each(?))"));
  where.FValues.append(
      QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(values)).toJson(QJsonDocument::Compact)));
  return where;
}

TSqlWhere &TSqlWhere::operator+=(const TSqlWhere &piece) {
  FText += piece.FText;
  FValues += piece.FValues;
  return *this;
}

void TSqlWhere::Bind(TSqliteStatement &statement) const {
  for (qsizetype i = 0; i < FValues.size(); ++i)
    statement.BindText(int(i) + 1, FValues[i]);
}
