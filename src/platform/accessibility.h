// What a screen reader is told of the windows' controls.
//
// Options and check boxes: Qt's own accessibility action of an option only toggles its state,
// and a window that acts on the option's click (one that opens a file dialog, shows a box or
// a second condition) would see nothing. installOptionActions() makes their action a click,
// what the mouse and the space bar do, and tells the Alt letter that clicks them.
//
// Text boxes and lists: one not described otherwise is announced by the caption of the frame
// it sits in ("Liste choisie"), or by nothing. describeBy() names it after its label.
//   platform::describeBy(Text1, Label4);
//   platform::describeBy(List1, QStringLiteral("Liste des élèves"));
#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace platform {

// Once per program (later calls do nothing); needs the QApplication.
void installOptionActions();

// The label's text (blanks run together) names `box`, which becomes the label's buddy when
// both have the same parent.
void describeBy(QWidget* box, QLabel* label);
void describeBy(QWidget* box, const QString& name);

// The name a screen reader announces for `widget`.
QString accessibleName(QWidget* widget);

}  // namespace platform
