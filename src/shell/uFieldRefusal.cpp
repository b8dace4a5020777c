#include "shell/uFieldRefusal.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>
#include <QValidator>

#include <utility>

namespace {

QString &LastRefusal() {
  static QString last;
  return last;
}

// Whether the edit's validator takes the whole text as it stands.
bool Accepted(const QLineEdit *edit) {
  const QValidator *validator = edit->validator();
  if (!validator)
    return true;
  QString text = edit->text();
  int position = 0;
  return validator->validate(text, position) == QValidator::Acceptable;
}

// Keeps the text a line edit had before the user typed into it and puts it back when the edit is
// left on an unfinished text (a line edit with a validator would otherwise keep it without a word).
class TFieldGuard : public QObject {
public:
  // Found among the edit's children by this name (the class has no meta-object of its own).
  static inline const QString Name = QStringLiteral("fieldGuard");

  TFieldGuard(QLineEdit *edit, QString message) : QObject(edit), FEdit(edit), FMessage(std::move(message)) {
    setObjectName(Name);
    Remember();
    // The text the edit had before the user began typing: set by the program, or as the edit took
    // the focus.
    connect(edit, &QLineEdit::textChanged, this, [this] {
      if (!FEdit->hasFocus())
        Remember();
    });
    connect(edit, &QLineEdit::inputRejected, this, [this] { ShowRefusal(FEdit, FMessage); });
    edit->installEventFilter(this);
  }

  bool Restore() {
    if (Accepted(FEdit))
      return false;
    FEdit->setText(FLastAccepted);
    ShowRefusal(FEdit, FMessage);
    return true;
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched != FEdit)
      return false;
    if (event->type() == QEvent::FocusIn) {
      Remember();
    } else if (event->type() == QEvent::FocusOut) {
      Restore();
    } else if (event->type() == QEvent::KeyPress) {
      // Enter on an unfinished text would otherwise do nothing at all.
      const int key = static_cast<QKeyEvent *>(event)->key();
      if ((key == Qt::Key_Return || key == Qt::Key_Enter) && Restore())
        return true;
    }
    return QObject::eventFilter(watched, event);
  }

private:
  void Remember() {
    if (Accepted(FEdit))
      FLastAccepted = FEdit->text();
  }

  QLineEdit *FEdit;
  QString FMessage;
  QString FLastAccepted;
};

} // namespace

void ShowRefusal(QWidget *field, const QString &message) {
  if (message.isEmpty())
    return;
  LastRefusal() = message;
  if (field && field->isVisible())
    QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), message, field);
}

QString TakeLastRefusal() { return std::exchange(LastRefusal(), QString()); }

void GuardField(QLineEdit *edit, const QString &message) { new TFieldGuard(edit, message); }

bool RestoreUnfinished(QLineEdit *edit) {
  auto *guard = static_cast<TFieldGuard *>(edit->findChild<QObject *>(TFieldGuard::Name, Qt::FindDirectChildrenOnly));
  return guard && guard->Restore();
}
