#pragma once

#include <QAbstractListModel>

#include "engine/result_list.h"

namespace kalvento::ui {

// The engine's result list as a read-only model, without a copy of the lines. While a run writes
// the list the model shows nothing and never reads it; the run hands it back with Release().
class ResultModel : public QAbstractListModel {
  Q_OBJECT
 public:
  ResultModel(const ResultList& list, QObject* parent) : QAbstractListModel(parent), list_(list) {}

  // Before a run touches the list.
  void Hold();
  // After the run has ended: show the list as it is now.
  void Release();
  bool Held() const { return held_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  // The characters of the widest row as RowText lays it out (from the column widths).
  int WidestRowCharacters() const;
  // A row's fields in their column widths, as the list shows them.
  QString RowText(int row) const;

 private:
  const ResultList& list_;
  bool held_ = false;
  int shown_ = 0;
};

}  // namespace kalvento::ui
