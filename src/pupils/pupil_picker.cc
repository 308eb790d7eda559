/*
 * A list of pupil check boxes, with its two filling menus and tick-all buttons, shared by the
 * per-pupil windows. fillFromActiveBase reads the shared grid, and fillFromTextFile reads a file
 * the user picks. Both end in showLabels, which fills List1 and stores the labels and their count.
 * tickedLabels reads the ticks back. For a base list whose setup does not keep grid labels, it
 * rebuilds each label from the current grid rather than using a stored one. ColumnList recomputes
 * its column width on every resize and change of rows.
 */
#include "pupils/pupil_picker.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "app/shared_state.h"
#include "editor/list_editor.h"
#include "platform/accessibility.h"
#include "platform/list_fill.h"
#include "platform/pick_list.h"
#include "platform/services.h"
#include "platform/text_items.h"
#include "pupils/pupil_labels.h"

namespace pupils {

namespace {

constexpr int kColumns = 4;
// No list, from the base or from a text file, holds more pupils than the grid has rows.
constexpr int kMaxPupils = app::kGridRows;
// The narrowest column that still reads a name and a first name.
constexpr int kNarrowestColumn = 150;

// A list of check boxes in columns, filled down then across: four columns at least, more when
// the list is wide enough for them and the pupils would not fit in four, so that a school of
// 150 reads without scrolling sideways; beyond that the list scrolls sideways.
class ColumnList : public QListWidget {
 public:
  explicit ColumnList(QWidget* parent) : QListWidget(parent) {
    setFlow(QListView::TopToBottom);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideRight);
    fitColumns();
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
      connect(model(), signal, this, [this] { fitColumns(); });
    connect(model(), &QAbstractItemModel::modelReset, this, [this] { fitColumns(); });
    platform::tickOnClickOrSpace(this);
  }
  // The list's own model empties itself while QWidget's destructor runs, when this class is
  // already gone: its signals must no longer reach fitColumns().
  ~ColumnList() override { disconnect(model(), nullptr, this, nullptr); }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QListWidget::resizeEvent(event);
    fitColumns();
  }
  // An override rather than a connection to the model: the list's own destructor empties the
  // model after this class is gone.
  void rowsInserted(const QModelIndex& parent, int start, int end) override {
    QListWidget::rowsInserted(parent, start, end);
    fitColumns();
  }

 private:
  void fitColumns() {
    // Each row is the font height plus 6 pixels; a 14-pixel font gives 20.
    const int rowHeight = fontMetrics().height() + 6;
    const int rows = std::max(1, viewport()->height() / rowHeight);
    // This is a ceiling division: 150 pupils at 15 rows need 10 columns.
    const int needed = (count() + rows - 1) / rows;
    const int room = std::max(kColumns, viewport()->width() / kNarrowestColumn);
    // With a 900-pixel viewport, room is max(4, 6) = 6, so those 10 columns shrink to 6 and the
    // rest scroll sideways; 30 pupils need 2 and get 4. Because room is never below kColumns, the
    // clamp bounds stay ordered.
    const int columns = std::clamp(needed, kColumns, room);
    // The column is at least 40 pixels wide, however narrow the viewport.
    const QSize grid(std::max(40, viewport()->width() / columns), rowHeight);
    // Setting the grid only when it differs skips a setGridSize that would change nothing.
    if (grid != gridSize()) setGridSize(grid);
  }
};

}  // namespace

PupilPicker::PupilPicker(const PickerSetup& setup, QWidget* parent) : QWidget(parent), setup_(setup) {
  setObjectName(QStringLiteral("pupilPicker"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Label1 = new QLabel(QString::fromUtf8(setup.label1), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  QFont heading = Label1->font();
  heading.setBold(true);
  Label1->setFont(heading);
  Label2 = new QLabel(QString::fromUtf8(setup.label2), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  List1 = new ColumnList(this);
  List1->setObjectName(QStringLiteral("List1"));
  // The minimum size shows four columns of 170 pixels.
  List1->setMinimumSize(kColumns * 170, 260);
  tous = new QPushButton(QStringLiteral("tous"), this);
  tous->setObjectName(QStringLiteral("tous"));
  aucun = new QPushButton(QStringLiteral("aucun"), this);
  aucun->setObjectName(QStringLiteral("aucun"));

  layout->addWidget(Label1);
  layout->addWidget(Label2);
  layout->addWidget(List1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(tous);
  buttons->addWidget(aucun);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  // A list hidden at load appears on its first fill, since showLabels makes it visible.
  if (setup.listHiddenAtLoad) List1->hide();
  platform::describeBy(List1, Label2);

  mnubase = new QAction(QString::fromUtf8(setup.baseMenu), this);
  mnubase->setObjectName(QStringLiteral("mnubaseactive"));
  mnutexte = new QAction(QString::fromUtf8(setup.textMenu), this);
  mnutexte->setObjectName(QStringLiteral("mnufichiertexte"));
  connect(mnubase, &QAction::triggered, this, [this] { fillFromActiveBase(); });
  connect(mnutexte, &QAction::triggered, this, [this] { fillFromTextFile(); });
  connect(tous, &QPushButton::clicked, this, [this] { tickAll(true); });
  connect(aucun, &QPushButton::clicked, this, [this] { tickAll(false); });
}

void PupilPicker::addMenus(QMenuBar* bar) {
  bar->addAction(mnubase);
  bar->addAction(mnutexte);
}

void PupilPicker::fillFromActiveBase() {
  const app::SharedState& state = app::shared();
  // The clamp keeps the row count between 0 and kMaxPupils: a negative count gives an empty list,
  // and a larger grid is cut.
  const int rows = std::clamp<int>(state.rowCount, 0, kMaxPupils);
  QStringList labels;
  labels.reserve(rows);
  for (int r = 0; r < rows; ++r) labels << gridLabel(state, r);
  fromText_ = false;
  showLabels(labels);
  // When grid labels are not kept, the stored labels become empty strings, one per row. pupilLabel
  // then returns "", and tickedLabels rebuilds each label from the grid instead.
  if (!setup_.keepGridLabels) pupilLabels_.assign(static_cast<size_t>(rows), QString());
}

void PupilPicker::fillFromTextFile() {
  const std::optional<QString> path = platform::services().openFileDialog({});
  // A cancelled dialog or an empty path leaves the current list as it was.
  if (!path || path->isEmpty()) return;
  QStringList labels;
  QStringList notes;
  try {
    platform::TextItemReader reader(*path);
    while (!reader.atEnd()) {
      const QString item = reader.readTextItem();
      // The limit is tested only once one more item has been read, so the message appears only
      // when the file really holds more than kMaxPupils items.
      if (labels.size() == kMaxPupils) {
        platform::services().messageBox(
            QStringLiteral("La liste ne peut pas dépasser %1 élèves : les suivants ne sont pas repris.")
                .arg(kMaxPupils));
        break;
      }
      labels << item;
    }
    notes = reader.notes();
  } catch (const platform::FileError& e) {
    platform::services().messageBox(e.message());
    return;
  }
  fromText_ = true;
  showLabels(labels);
  // The reader's notes are shown after the list, so the user sees them with the new labels in
  // place.
  if (!notes.isEmpty()) platform::services().messageBox(notes.join(u'\n'));
}

void PupilPicker::showLabels(const QStringList& labels) {
  List1->setVisible(true);
  platform::fillList(List1, labels, [](QListWidgetItem& item) {
    item.setToolTip(item.text());  // the whole label where the column cuts it
    item.setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // Every fill starts unticked, so no tick carries over from the previous list.
    item.setCheckState(Qt::Unchecked);
  });
  pupilLabels_.assign(labels.begin(), labels.end());
  // pupilCount_ bounds both tickAll and the loop in tickedLabels.
  pupilCount_ = static_cast<int>(labels.size());
}

void PupilPicker::tickAll(bool ticked) {
  platform::tickItems(List1, pupilCount_, ticked);
}

QString PupilPicker::pupilLabel(int i) const {
  // An index outside the stored labels gives an empty label rather than failing.
  return i >= 0 && i < static_cast<int>(pupilLabels_.size()) ? pupilLabels_[static_cast<size_t>(i)] : QString();
}

QString PupilPicker::sourceMode() const { return fromText_ ? QStringLiteral("texte") : QStringLiteral("base"); }

bool PupilPicker::isTicked(int i) const { return editor::isTicked(List1, i); }

QStringList PupilPicker::tickedLabels() const {
  QStringList labels;
  // Rebuilding reads row i of the grid as it is now, so a base label follows the grid's current
  // content rather than its content at filling time.
  const bool rebuild = !fromText_ && !setup_.keepGridLabels;
  for (int i = 0; i < pupilCount_; ++i) {
    if (!isTicked(i)) continue;
    labels << (rebuild ? gridLabel(app::shared(), i) : pupilLabel(i));
  }
  return labels;
}

}  // namespace pupils
