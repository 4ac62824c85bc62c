// The main window's status bar: four fixed panels (node id, database version, state
// messages, date and time).
#pragma once

#include <QStatusBar>

#include <array>

class QLabel;

class TStatusPanels : public QStatusBar {
    Q_OBJECT
  public:
    enum Panel { NodeId = 0, Version = 1, State = 2, Clock = 3 };

    explicit TStatusPanels(QWidget* parent = nullptr);

    void setPanelText(int panel, const QString& text);
    QString panelText(int panel) const;

  private:
    std::array<QLabel*, 4> panels_{};
};
