#pragma once

// The sighter dialog: once the shooter has fired every sighter the form allows, it asks which of
// them are to be scored. The index of the chosen item is what CutSighters takes.

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;

class TSightersDialog : public QDialog {
  Q_OBJECT
public:
  TSightersDialog(int sighters, QWidget *parent = nullptr);

  QComboBox *Choices() const { return FChoices; }

  // Shows the dialog modally for a form with `sighters` sighters: the index of the chosen item, or
  // none when the dialog is closed without OK.
  static std::optional<int> Ask(QWidget *parent, int sighters);

  // Test hook: while one is set, Ask runs no modal loop. The hook gets the dialog, shown, and may
  // choose an item and press OK; Ask then returns as if the user had done so.
  using TTestHook = std::function<void(TSightersDialog &box)>;
  static void SetTestHook(TTestHook hook);

private:
  QComboBox *FChoices;
};
