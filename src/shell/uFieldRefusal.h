#pragma once

// Telling the user, beside the field, why a typed text was not taken: a key the field's validator
// refuses, or an unfinished text left in the field when editing ends (the last good text is then
// put back). The message shows as a tooltip at the field and stays readable for tests.

#include <QString>

class QLineEdit;
class QWidget;

// Shows `message` just below `field`.
void ShowRefusal(QWidget *field, const QString &message);

// The last message shown by ShowRefusal since the last call of TakeLastRefusal (tests read it).
QString TakeLastRefusal();

// Guards a line edit that already has its validator: a refused key or paste shows `message`; when
// the edit loses the focus, or Enter is pressed, on a text the validator does not accept, the last
// accepted text comes back and `message` shows.
void GuardField(QLineEdit *edit, const QString &message);

// The same for a dialog's OK pressed with Enter while a guarded edit still holds an unfinished
// text: puts the last accepted text back and says why; true when it did.
bool RestoreUnfinished(QLineEdit *edit);
