#include "app/accueil.h"

#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include "app/extrac.h"

namespace app {

namespace {

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, qreal points) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromUtf8(name));
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  // A click on a text is a click on the splash.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  QFont font = label->font();
  if (points > 0) font.setPointSizeF(points);
  label->setFont(font);
  return label;
}

}  // namespace

Accueil::Accueil(QWidget* parent) : Window(parent), timer1_(new QTimer(this)) {
  setObjectName(QStringLiteral("Accueil"));
  setWindowTitle(QStringLiteral("Quillon  Accueil"));
  // Never unloaded: closing it would leave no way back to the main window.
  setAttribute(Qt::WA_DeleteOnClose, false);
  auto* layout = new QVBoxLayout(this);
  QLabel* title = makeLabel(this, "Label1", QStringLiteral("Quillon"), 24);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  layout->addWidget(title);
  layout->addWidget(makeLabel(this, "Label2",
                              QStringLiteral("Extraire des données d'une base et créer des listes exportables"), 12));
  layout->addWidget(makeLabel(
      this, "Label3",
      QStringLiteral("Paramétrage initial sur les bases de données des logiciels  \" Orvaline \" et \" Lisebel \""),
      0));
  layout->addStretch(1);
  layout->addWidget(makeLabel(this, "Label4", QStringLiteral("Version 3.2   Novembre  2006"), 0));
  resize(560, 300);
  centre();

  timer1_->setObjectName(QStringLiteral("Timer1"));
  timer1_->setInterval(3000);
  connect(timer1_, &QTimer::timeout, this, &Accueil::timerTick);
  timer1_->start();
}

void Accueil::timerTick() {
  timer1_->stop();
  // After a click the main window has been shown already, and the user may since have left it
  // for a window that unloaded it: a late tick must not bring a new one over that window.
  if (isVisible()) showMainWindow();
}

void Accueil::showMainWindow() {
  hide();
  windows().show<extrac>();
}

void Accueil::mousePressEvent(QMouseEvent* event) {
  event->accept();
  showMainWindow();
}

void Accueil::paintEvent(QPaintEvent*) {
  // The background picture: paper fading to the blue of a school exercise book.
  QPainter painter(this);
  QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
  gradient.setColorAt(0, QColor(0xFF, 0xFD, 0xF4));
  gradient.setColorAt(1, QColor(0xC8, 0xDC, 0xF0));
  painter.fillRect(rect(), gradient);
  painter.setPen(QColor(0xE0, 0x9A, 0x9A));
  painter.drawLine(48, 0, 48, height());
}

}  // namespace app
