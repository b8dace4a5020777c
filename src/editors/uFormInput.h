#pragma once

// The form editor's checks on what the user typed: a name, and the numbers of sighters and shots as
// texts. Kept apart from the dialog so that they can be tested without a display.

#include <QString>

enum TFormCheckField : int { fcfNone, fcfName, fcfSighters, fcfShots };

struct TFormCheck {
  TFormCheckField Field = fcfNone;
  QString Message;
  // When not null, the text the field is reset to (a number that did not read as one).
  QString ResetText;
  bool Passed() const { return Field == fcfNone; }
};

// The first failing check: a blank name, an empty sighters text, an empty shots text, sighters that
// are not an integer (reset to "0"), shots that are not an integer (reset to "1").
TFormCheck FormSanityCheck(const QString &name, const QString &sighters, const QString &shots);
