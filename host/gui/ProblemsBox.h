#pragma once

#include <QString>
#include <QStringList>

#include "host/gui/Room.h"

class QWidget;

// Problems shown as the user can take them in: a message box whose text is lead and the
// first screenful of problems, then how many more there are; the whole list is in the
// box's details. A delivery of 100,000 entries makes a box laid out at once, not a text
// of 100,000 lines.
inline constexpr qsizetype kProblemsInText = 20;

// The box's text: lead (unless empty) and the first problems, a line each, then how many
// more there are.
QString ProblemsText(const QString& lead, const QStringList& problems);

// Shows the warning box and waits for it to be closed.
void ShowProblems(QWidget* parent, const QString& title, const QString& lead, const QStringList& problems);
