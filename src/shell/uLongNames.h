#pragma once

// Names a user types (shooters, ranges, forms, disciplines, attributes) and how windows show long
// ones. A name is at most MaxNameLength characters when typed, with a message at the limit; an older
// database may still hold longer names, so every place that shows one elides it to the room it has
// and gives the whole text in the tooltip, and no dialog grows with the width of a name.

class QAbstractItemView;
class QComboBox;
class QLineEdit;
class QString;
class QTabBar;

constexpr int MaxNameLength = 100;

// The message shown when a name reaches the limit.
QString NameLimitMessage();

// Typing or pasting stops at MaxNameLength characters and shows the message beside the field. A
// longer name already there (from an older database) is shown whole and may be shortened.
void LimitNameLength(QLineEdit *edit);

// Keeps the combo box as wide as `characters` characters whatever its items hold: the chosen text is
// elided, every item carries its whole text as a tooltip, and the box's tooltip gains the chosen
// text when it is longer than the box shows. An editable box's typing is limited as LimitNameLength
// limits a field.
void KeepComboNarrow(QComboBox *combo, int characters = 24);

// A cell whose text is cut to "..." shows the whole text as its tooltip (unless the model gives one).
void ShowElidedCellTexts(QAbstractItemView *view);

// Tabs elide long texts at the right and show the whole text as their tooltip.
void ElideTabTexts(QTabBar *tabs);
