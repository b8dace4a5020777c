/*
 * Shows a record's precision lines as rows of caption, read-only value and a smaller wrapped
 * reading beneath, inside the panel's own form. Fill builds TRecordPrecision in the given unit,
 * makes the rows from the lines on its first call, and on every call rewrites each row's texts by
 * position. Value and Reading find a row's widgets by its line code.
 */
#include "reports/uRecordPrecisionPanel.h"

#include "shell/uHelpTopics.h"
#include "statistics/uRecordPrecision.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TRecordPrecisionPanel::TRecordPrecisionPanel(QWidget *parent) : QGroupBox(QStringLiteral("Precision"), parent) {
  setObjectName(QStringLiteral("grpPrecision"));
  SetHelpContext(this, hcPrecision);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  // The panel shows every value; the dialog around it scrolls, so there is one scroll bar.
  FContent = new QWidget(this);
  auto *form = new QFormLayout(FContent);
  form->setContentsMargins(2, 2, 2, 2);
  form->setVerticalSpacing(2);
  form->setRowWrapPolicy(QFormLayout::DontWrapRows);
  layout->addWidget(FContent);
}

void TRecordPrecisionPanel::Fill(const TShootRecord &record, TStatOutput output) {
  TRecordPrecision precision(record);
  precision.SetOutputType(output);
  const std::vector<TPrecisionLine> lines = RecordPrecisionLines(precision);
  // The form is the one the constructor set on FContent.
  auto *form = static_cast<QFormLayout *>(FContent->layout());
  // The rows are made on the first fill; the expected-score caption names the form's shots, so
  // every caption is refreshed.
  if (FRows.empty()) {
    for (const TPrecisionLine &line : lines) {
      TRow row;
      row.Code = line.Code;
      row.Caption = new QLabel(FContent);
      row.Value = new QLineEdit(FContent);
      row.Value->setObjectName(QStringLiteral("edtPrec") + line.Code);
      row.Value->setReadOnly(true);
      row.Value->setAlignment(Qt::AlignRight);
      row.Reading = new QLabel(FContent);
      row.Reading->setObjectName(QStringLiteral("lblPrec") + line.Code);
      row.Reading->setWordWrap(true);
      row.Reading->setIndent(8);
      QFont small = row.Reading->font();
      small.setPointSizeF(small.pointSizeF() * 0.9);
      row.Reading->setFont(small);
      row.Reading->setForegroundRole(QPalette::PlaceholderText);
      SetHelpContext(row.Value, hcPrecision);
      form->addRow(row.Caption, row.Value);
      form->addRow(row.Reading);
      FRows.push_back(row);
    }
  }
  // Rows are matched to lines by position, and only as many as both have are written; a later fill
  // with more lines than the first gets no rows for the extra ones.
  for (std::size_t i = 0; i < FRows.size() && i < lines.size(); ++i) {
    const TRow &row = FRows[i];
    row.Caption->setText(lines[i].Caption);
    row.Value->setText(lines[i].ValueText);
    // The cursor goes back to the start so a long value shows its beginning; the tooltip carries
    // the whole text.
    row.Value->setCursorPosition(0);
    row.Value->setToolTip(lines[i].ValueText);
    row.Reading->setText(lines[i].Reading);
  }
}

// Null for an unknown code, and for every code before the first fill has made the rows.
QLineEdit *TRecordPrecisionPanel::Value(const QString &code) const {
  for (const TRow &row : FRows)
    if (row.Code == code)
      return row.Value;
  return nullptr;
}

QLabel *TRecordPrecisionPanel::Reading(const QString &code) const {
  for (const TRow &row : FRows)
    if (row.Code == code)
      return row.Reading;
  return nullptr;
}
