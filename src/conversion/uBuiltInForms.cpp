/*
 * Supplies a fixed list of built-in courses of fire and adds the missing ones to a form
 * collection. Each form has a name, a fixed GUID, a sighter count and a counted-shot count.
 * BuiltInForms builds the list once, on first call. AddBuiltInForms walks it, skips any form
 * already matched by GUID or by the name of a live item, and appends the rest marked new, leaving
 * the commit to its caller.
 */
#include "conversion/uBuiltInForms.h"

#include "model/uDataTypes.h"
#include "persistence/uProviderBase.h"

namespace {
// Builds one entry from Latin-1 text; the GUID text is given with its braces.
TBuiltInForm Form(const char *name, const char *guid, int sighters, int shots) {
  return {QString::fromLatin1(name), QUuid::fromString(QLatin1StringView(guid)), sighters, shots};
}
} // namespace

// The function-local static is built on the first call, and the same vector is returned to every
// later caller.
const std::vector<TBuiltInForm> &BuiltInForms() {
  // Fullbore and F-Class shoot two sighters and then ten, fifteen or twenty to count; the ISSF
  // matches and smallbore cards are counted shots only.
  static const std::vector<TBuiltInForm> forms = {
      Form("2 + 10", "{CCCBC915-656F-47FE-9AA4-81FDEA0E4B19}", 2, 10),
      Form("2 + 15", "{7098E383-7C32-4A74-8E70-D6BD922844F7}", 2, 15),
      Form("2 + 20", "{C3ED742D-FC5E-4CC3-91B0-582E0EEA1403}", 2, 20),
      Form("3 + 10", "{0ECF6EB1-3CE4-4D59-98DD-FD4C9E96BA93}", 3, 10),
      Form("0 + 10", "{9812869F-FBAE-4D9A-9704-B83EE7412CDA}", 0, 10),
      Form("0 + 20", "{8BB3B2E1-E82E-4A68-B457-06A80CECE763}", 0, 20),
      Form("0 + 40", "{F9EA802F-E4B4-4783-92C8-953B7E316772}", 0, 40),
      Form("0 + 60", "{9958CB55-3DA4-44DD-967A-D243EDFA26DA}", 0, 60),
  };
  return forms;
}

int AddBuiltInForms(TProviderForm &forms) {
  int added = 0;
  for (const TBuiltInForm &form : BuiltInForms()) {
    bool present = forms.ByGuid(form.Guid) != nullptr;
    // The name scan runs only when the GUID lookup missed and stops at the first match. Deleted
    // items are skipped and case is ignored, so "0 + 10" also matches a user's "0 + 10".
    for (int i = 0; i < forms.Count() && !present; ++i)
      present = !forms.ItemAt(i)->Deleted() && forms.Data(i)->Name().compare(form.Name, Qt::CaseInsensitive) == 0;
    if (present)
      continue;
    TProviderFormItem *item = forms.Add();
    TShootForm *data = item->Data();
    data->SetGuid(form.Guid);
    data->SetName(form.Name);
    data->SetSighters(form.Sighters);
    data->SetShots(form.Shots);
    item->SetStatus(isNew);
    ++added;
  }
  return added;
}
