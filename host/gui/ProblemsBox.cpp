/*
 * Builds and shows a warning box that lists at most kProblemsInText problems in its text; over
 * that limit, it adds the number left and puts the full list in the box's details.
 */
#include "host/gui/ProblemsBox.h"

#include <QMessageBox>

QString ProblemsText(const QString& lead, const QStringList& problems) {
  QStringList shown;
  if (!lead.isEmpty()) shown << lead;
  shown << problems.mid(0, kProblemsInText);
  QString text = shown.join(u'\n');
  // For example, 25 problems show 20 lines followed by "ほか 5 件".
  if (problems.size() > kProblemsInText) {
    text += QStringLiteral("\nほか %1 件 (すべては「詳細」にあります)").arg(problems.size() - kProblemsInText);
  }
  return text;
}

void ShowProblems(QWidget* parent, const QString& title, const QString& lead, const QStringList& problems) {
  QMessageBox box(QMessageBox::Warning, title, ProblemsText(lead, problems), QMessageBox::Ok, parent);
  if (problems.size() > kProblemsInText) box.setDetailedText(problems.join(u'\n'));
  box.exec();
}
