// A shell for tests: records what would have been opened and answers with a set result.
#pragma once

#include "platform/ui/Shell.h"

#include <QStringList>

namespace ui {

class RecordingShell : public Shell {
  public:
    bool open(const QString& target) override {
        opened_ << target;
        return result_;
    }

    const QStringList& opened() const { return opened_; }
    void setResult(bool result) { result_ = result; }

  private:
    QStringList opened_;
    bool result_ = true;
};

}  // namespace ui
