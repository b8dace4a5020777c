#pragma once

// The built-in forms: the common courses of fire, so that a fresh installation can take its first
// card at once. They are added once, with the built-in ranges, and are the user's from then on.

#include <QString>
#include <QUuid>

#include <vector>

class TProviderForm;

struct TBuiltInForm {
  QString Name;
  QUuid Guid;
  int Sighters = 0;
  int Shots = 0;
};

const std::vector<TBuiltInForm> &BuiltInForms();

// Adds to `forms` each built-in form that is not there yet, by GUID or by name (a form of the same
// name, the user's own or an earlier copy, is left as it is). Returns how many were added; the
// caller commits.
int AddBuiltInForms(TProviderForm &forms);
