/*
 * Wraps a QToolButton as a speed button. The constructor connects the button's clicked signal to
 * OnClick through RunEvent. Glyph and caption calls go straight to the Qt button, whose style
 * switches between icon only and text beside the icon as the caption is emptied or filled.
 */
#include "platform/vcl/Buttons.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QToolButton>

#include "platform/vcl/EventGuard.h"
#include "platform/vcl/Qtbridge.h"

TSpeedButton::TSpeedButton(TComponent* owner) : TControl(owner, new QToolButton) {
  // Tab reaches it after the control before it (Space clicks it); a click leaves the
  // focus where it was.
  Button()->setFocusPolicy(Qt::TabFocus);
  Button()->setToolButtonStyle(Qt::ToolButtonIconOnly);
  SetBounds(0, 0, 23, 22);
  QObject::connect(Button(), &QToolButton::clicked, [this] { RunEvent(OnClick, this); });
}

TSpeedButton::~TSpeedButton() = default;

QToolButton* TSpeedButton::Button() const { return static_cast<QToolButton*>(GetWidget()); }

QImage TSpeedButton::GetGlyph() const {
  const QIcon icon = Button()->icon();
  // A button with no icon reports an empty image rather than a blank pixmap at the icon size.
  return icon.isNull() ? QImage() : icon.pixmap(Button()->iconSize()).toImage();
}

void TSpeedButton::SetGlyph(const QImage& glyph) {
  Button()->setIcon(QIcon(QPixmap::fromImage(glyph)));
  Button()->setIconSize(glyph.size());
}

String TSpeedButton::GetCaption() const { return FromQ(Button()->text()); }

void TSpeedButton::SetCaption(const String& caption) {
  Button()->setText(ToQ(caption));
  Button()->setToolButtonStyle(caption.empty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
}

void TSpeedButton::Click() { Button()->click(); }
