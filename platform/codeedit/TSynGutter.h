// The line-number strip at the left of a TSynEdit; the editor lays it out and paints it.
#pragma once

#include <QWidget>

class TSynEdit;

class TSynGutter : public QWidget {
  public:
    explicit TSynGutter(TSynEdit* editor);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    TSynEdit* editor_;
};
